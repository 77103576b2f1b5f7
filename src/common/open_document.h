#pragma once

#include <QString>

struct AppContext;
class Desktop;
class UserInterface;

// The message that tells the user where a written document lies when it could not be shown.
QString unopened_document_text(const QString& path);

// Shows a document the program has just written in its viewer (`program` when given, else the
// desktop's choice). A desktop without a viewer for it must not leave the user wondering whether
// anything was written: the user is then told where the file was saved. True when it was opened.
bool open_document(UserInterface& ui, Desktop& desktop, const QString& path, const QString& program = {});
bool open_document(AppContext& ctx, const QString& path);
