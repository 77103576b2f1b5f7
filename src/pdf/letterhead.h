#pragma once

#include <QString>

struct AppContext;

// The company's letterhead picture, printed at the top of its documents (leave applications, loan
// slips and receipts): LetterHead<company>.JPG in the install folder's PICTURES, else
// LetterHead<company>Top.JPG there; empty when neither is there.
QString letterhead_picture(int company);

// The picture of the signed-in company, or empty when it has none; then the user is told once a
// session where the picture goes, and the documents are printed without it.
QString letterhead_picture_or_notice(AppContext& ctx);
