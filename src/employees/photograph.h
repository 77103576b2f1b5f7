#pragma once

#include <QString>
#include <QStringList>

struct AppContext;

// The photograph window's work without the window: which files of the EMPLOYEE folder it offers,
// what its file chooser shows, what a camera picture is named, and removing a stored picture.

// The picture files of a folder that the window lists ("*.BMP;*.JPG;*.JPEG;*.GIF;*.PNG", letter
// case aside), in name order.
QStringList picture_files(const QString& folder);

// The file chooser's filter for the same kinds of picture, as "Pictures (*.bmp ... *.PNG)": both
// letter cases are named, as a chooser may match them exactly.
QString picture_filter();

// The name of a camera picture: the record code with everything but letters, digits, "-" and "_"
// left out, and ".jpg". A code gives a name the file system takes whatever it holds, and never a
// path outside the folder it is written to.
QString camera_picture_name(const QString& code);

// Removes the stored picture of the code and kind (this company's only), after the work-log row
// "DELETED PIC". Returns the number of rows removed.
int remove_picture(AppContext& ctx, const QString& code, const QString& kind);
