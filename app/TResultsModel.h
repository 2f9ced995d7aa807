// Tallymere: the rows of the results list (word, count) as a model for the list view.
#pragma once

#include "UKeywordRun.h"

#include <QAbstractTableModel>

#include <functional>

class TResultsModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TResultsModel(QObject* Parent) : QAbstractTableModel(Parent) {}

  const TKeywordRows& Rows() const { return FRows; }
  // Changes the rows as one step; views reset once, so a list of any length refills at once.
  void Change(const std::function<void(TKeywordRows&)>& Edit);
  void Clear();

  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override;

private:
  TKeywordRows FRows;
};
