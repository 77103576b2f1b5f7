#pragma once

#include "common/windows/entry_window.h"

#include <QList>

class QVBoxLayout;
class WindowRegistry;

// "Maintainance": the database tools in one column. The housekeeping of the schema runs here (the
// derived objects, the schema check, the removal of work tables, the backup); the accounting,
// stores and bottling tools open in a frame to the right once their windows are registered, and
// stay disabled until then. The window widens for a tool's frame and narrows again when it closes. Each tool that changes or copies the whole database needs its own
// right besides the right to open this window.
class FRM_MAINTAINANCE final : public EntryWindow {
  Q_OBJECT
public:
  FRM_MAINTAINANCE(AppContext& ctx, const WindowRegistry& registry);
  ~FRM_MAINTAINANCE() override;

  // A tool button with the window it opens (empty: the tool runs at once) and the right it needs
  // (empty: the window's own right is enough).
  struct Tool {
    QPushButton* button = nullptr;
    QString window;
    QString right;
  };
  QList<Tool> tools;
  QPushButton* BTN_EXIT;

  QPushButton* tool_button(const QString& name) const;

  void BTN_VIEWS_Click();
  void BTN_DATABASE_Click();
  void BTN_TEMPTABLES_Click();
  void BTN_BKP_Click();
  void BTN_WEQ_SP_Click();
  // Opens a tool's window in the frame beside the column; every tool button waits until it closes.
  void SHOW_TOOL_FRAME(QWidget* frame);
  void HIDE_TOOL_FRAMES();

private:
  void add_tool(const char* name, const QString& caption, const char* right, void (FRM_MAINTAINANCE::*run)());
  void add_frame_tool(const char* name, const QString& caption, const char* right);
  // True, after telling the user otherwise, when the user holds the tool's right.
  bool allowed(const QString& right);
  void open_tool(const QString& window);
  // Sets the window's left edge and width, in twips.
  void span(int left, int width);

  const WindowRegistry& registry_;
  QVBoxLayout* column_ = nullptr;
  QWidget* frame_ = nullptr;
};
