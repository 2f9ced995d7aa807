// Tallymere: the rows of the results list (word, count) as a model for the list view.
#include "TResultsModel.h"

#include "TDisplayText.h"

// Change brackets Edit with beginResetModel and endResetModel. If Edit throws, the catch ends the
// reset before rethrowing, so attached views never stay inside a reset that was begun and not
// ended.
void TResultsModel::Change(const std::function<void(TKeywordRows&)>& Edit) {
  beginResetModel();
  try {
    Edit(FRows);
  } catch (...) {
    endResetModel();
    throw;
  }
  endResetModel();
}

void TResultsModel::Clear() {
  Change([](TKeywordRows& Rows) { Rows.clear(); });
}

int TResultsModel::rowCount(const QModelIndex& Parent) const {
  // Only the invisible root has rows. A valid parent gets zero, so views never treat a result row
  // as having children.
  return Parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TResultsModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : 2;
}

QVariant TResultsModel::data(const QModelIndex& Index, int Role) const {
  // The row bound is checked against FRows, so an index that outlived a reset yields an empty
  // QVariant rather than a read past the end.
  if (!Index.isValid() || Index.row() >= static_cast<int>(FRows.size()))
    return {};
  if (Role != Qt::DisplayRole && Role != Qt::EditRole)
    return {};
  const auto& Row = FRows[static_cast<std::size_t>(Index.row())];
  if (Index.column() == 0)
    return TDisplayText::ToDisplay(Row.Text);
  return QString::number(Row.Count);
}

QVariant TResultsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
    return {};
  // Every section other than 0 gets the count header.
  return Section == 0 ? QStringLiteral("Text") : QStringLiteral("Appears this many times");
}

Qt::ItemFlags TResultsModel::flags(const QModelIndex& Index) const {
  Qt::ItemFlags Flags = QAbstractTableModel::flags(Index);
  // A row's word can be edited in place, its count cannot.
  if (Index.isValid() && Index.column() == 0)
    Flags |= Qt::ItemIsEditable;
  return Flags;
}

bool TResultsModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  if (Role != Qt::EditRole || !Index.isValid() || Index.column() != 0 ||
      Index.row() >= static_cast<int>(FRows.size()))
    return false;
  // The row bound is checked above, as in data. Only Text changes, and the row's Count stays as it
  // was.
  FRows[static_cast<std::size_t>(Index.row())].Text = TDisplayText::FromTyped(Value.toString());
  emit dataChanged(Index, Index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}
