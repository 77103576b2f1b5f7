#pragma once

#include <QString>

struct AppContext;

// The picture store: pictures by company, record code and kind (PICS), kept in the database as
// bytes. Windows never read the table themselves: SetImage writes a picture out as a temporary
// file under the install folder's TEMP, which the window loads and deletes; ReturnStream stores a
// picture file.
class IMAGE_MODULE {
public:
  explicit IMAGE_MODULE(AppContext& ctx) : ctx_(ctx) {}

  // True when the row exists with a picture; the temporary file is then written anew, unless the
  // stored picture holds no bytes. False (no file) for no row or a missing picture. `pTEXT` is
  // passed empty by every caller.
  bool SetImage(const QString& pItemCode, const QString& pFor_Module, const QString& pTEXT = {});

  // Stores the file's bytes in the row of the code and kind, adding the row when there is none.
  // An empty file changes nothing. A file that cannot be read throws std::runtime_error before the
  // table is touched.
  void ReturnStream(const QString& pFilePath, const QString& pItemCode, const QString& pFor_Module);

  // TEMP/<code without "/", "\" and ".">.jpg
  static QString temporary_file(const QString& item_code);

private:
  AppContext& ctx_;
};
