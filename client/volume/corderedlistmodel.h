#ifndef CORDEREDLISTMODEL_H
#define CORDEREDLISTMODEL_H

#include <QAbstractListModel>
#include <QList>

// What the chapter and volume models of the directory share: rows that
// carry order numbers, one marked row at a time (the selection, the drop
// line), and a move announced with Qt's move protocol.
class COrderedListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // False, with a layout change for a position outside the list or a drop
    // on the row itself, when row from cannot move onto row to; otherwise
    // the move is announced and the caller ends it.
    bool beginOrderMove(int from, int to);
    void notifyRow(int row);
    void notifyRows(int first, int last);
    void notifyAll();

    // Gives the field of row `row` the value `mark` and every other row's
    // `rest`, telling the views of each row that changed.
    template <typename Row, typename Value>
    void markOnly(const QList<Row *> &rows, int row, Value Row::*field, Value mark, Value rest)
    {
        for (int i = 0; i < rows.size(); ++i) {
            const Value wanted = i == row ? mark : rest;
            if (rows.at(i)->*field == wanted)
                continue;
            rows.at(i)->*field = wanted;
            notifyRow(i);
        }
    }
};

#endif
