#pragma once

#include <QList>
#include <QString>

struct AppContext;

namespace stores {

// A node of a tree of hierarchical group codes (item categories or balance-sheet groups): one
// character at the top, two more per level.
struct GroupNode {
  QString key;     // the group code
  QString text;
  QString tag;     // the group's ABVR
  QString parent;  // key of the parent node; empty for a top node
  bool ticked = false;
  bool shown = false; // to be made visible with its parents expanded
};

struct GroupTreeQuery {
  QString kind;             // "S...": item categories; "AR...": asset groups; else the other groups
  bool expand_all = false;
  bool check_children = false;
  QString statement;        // a statement of the program giving BCD, DESCRIPTION, ABVR instead
  bool all_locations = false;
  QString preselected;      // codes each followed by a comma
};

// The nodes in code order; a code whose parent code has no node is a top node. Ticked: every node
// of a location-limited tree; with all locations, the preselected codes, or else the location's
// own groups; below the top only with preselected codes or `check_children`.
QList<GroupNode> FILL_GROUP_TREE(AppContext& ctx, const GroupTreeQuery& query);

// The ticked nodes of such a tree as a condition on the first characters of a column
// (SUBSTRING(ITYPE,1,3)='101' ...), codes quoted as SQL literals.
struct NodesFilterQuery {
  QString kind;
  bool include_blank = false;   // a blank column passes too
  QString alternative_column = QStringLiteral("BCD");
  QString filter_column;        // empty: ITYPE for the kind "S", else CONTROL
  bool exact = false;           // the alternative condition tests equality, not the beginning
  bool codes_only = false;      // the result is the list of ticked codes
};
struct NodesFilter {
  QString condition;    // empty when nothing is ticked
  QString ticked_texts; // the ticked nodes' texts, comma-separated
  QString alternative;  // the same test on the alternative column
};
NodesFilter CHECKED_NODES_FILTER(const QList<GroupNode>& ticked, const NodesFilterQuery& query);

} // namespace stores
