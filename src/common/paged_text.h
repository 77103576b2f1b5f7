#pragma once

#include "common/ansi_text.h"

#include <QString>

#include <functional>
#include <utility>

// A report of printer text laid out in pages for continuous stationery: it counts the lines of the
// current page, and before a block of lines that would not fit it ends the page with its footer
// and starts the next with the page header. Amounts added to it are kept twice: as the page
// totals (what was added since the last footer, which prints them) and as running totals over the
// whole report.
//
// `Totals` is any value type with `+=` (a plain double, or a struct of several amounts whose `+=`
// rounds as the report needs).
struct NoTotals {
  NoTotals& operator+=(const NoTotals&) { return *this; }
};

template <typename Totals = NoTotals>
class PagedText {
public:
  using Header = std::function<void()>;
  using Footer = std::function<void(const Totals& page_totals)>;

  // A page is full once more than `page_lines` lines are on it, its header's lines included. No
  // footer: a full page simply ends.
  PagedText(AnsiTextWriter& file, int page_lines, Header header, Footer footer = {})
    : file_(file), page_lines_(page_lines), header_(std::move(header)), footer_(std::move(footer))
  {
  }

  // Writes the first page's header.
  void start() { begin_page(); }

  // One line of the current page.
  void write_line(const QString& text)
  {
    file_.write_line(text);
    ++lines_;
  }

  // A line the page's count leaves out: some forms were laid out without counting their
  // sub-total lines, and their pages must still break where they always did.
  void write_uncounted_line(const QString& text) { file_.write_line(text); }

  // Before a block: a full page ends with its footer and the next page begins.
  void break_if_full()
  {
    if (lines_ <= page_lines_)
      return;
    if (footer_)
      footer_(page_totals_);
    page_totals_ = Totals{};
    new_page();
  }

  // Starts the next page whether or not this one is full, without a footer: the page totals go
  // on until the next footer.
  void new_page()
  {
    ++page_;
    begin_page();
  }

  void add(const Totals& amounts)
  {
    page_totals_ += amounts;
    running_totals_ += amounts;
  }

  // The number of the current page, from 1.
  int page() const { return page_; }
  int lines() const { return lines_; }
  const Totals& page_totals() const { return page_totals_; }
  const Totals& running_totals() const { return running_totals_; }

private:
  void begin_page()
  {
    lines_ = 0;
    header_();
  }

  AnsiTextWriter& file_;
  const int page_lines_;
  const Header header_;
  const Footer footer_;
  int page_ = 1;
  int lines_ = 0;
  Totals page_totals_{};
  Totals running_totals_{};
};
