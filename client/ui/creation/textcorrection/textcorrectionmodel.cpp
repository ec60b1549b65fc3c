/*
 * Keeps the correction records sorted by text position for a list view and reports their number
 * after each change. Rows leave through removeRow, which does not announce the count, so that its
 * two callers can finish their own work first and then emit countChanged.
 */
#include "ui/creation/textcorrection/textcorrectionmodel.h"

#include <algorithm>

namespace {
enum Group { Basic, Punctuation, Advanced };
}

TextCorrectionModel::TextCorrectionModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int TextCorrectionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_list.size();
}

QVariant TextCorrectionModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_list.size())
        return QVariant();
    return QVariant::fromValue(m_list.at(index.row()));
}

void TextCorrectionModel::setList(QList<TextCorrection> list)
{
    beginResetModel();
    // Stable, so records at the same position keep the order in which they came.
    std::stable_sort(list.begin(), list.end(),
                     [](const TextCorrection &a, const TextCorrection &b) { return a.pos < b.pos; });
    m_list = list;
    endResetModel();
    emit countChanged(m_list.size());
}

void TextCorrectionModel::clear()
{
    beginResetModel();
    m_list.clear();
    endResetModel();
    emit countChanged(0);
}

TextCorrection TextCorrectionModel::correctionAt(int row) const
{
    return row >= 0 && row < m_list.size() ? m_list.at(row) : TextCorrection();
}

// Type 2 is punctuation, 0, 1 and 3 to 7 are basic, and whatever remains, such as 8, is advanced.
int TextCorrectionModel::groupOf(int type)
{
    if (type == 2)
        return Punctuation;
    if (type == 0 || type == 1 || (type >= 3 && type <= 7))
        return Basic;
    return Advanced;
}

int TextCorrectionModel::countOf(int group) const
{
    return int(std::count_if(m_list.cbegin(), m_list.cend(),
                             [group](const TextCorrection &c) { return groupOf(c.type) == group; }));
}

int TextCorrectionModel::basicCount() const { return countOf(Basic); }

int TextCorrectionModel::punctuationCount() const { return countOf(Punctuation); }

int TextCorrectionModel::advancedCount() const { return countOf(Advanced); }

void TextCorrectionModel::select(int row)
{
    for (int i = 0; i < m_list.size(); ++i) {
        const bool selected = i == row;
        // The chosen row is announced even if it was selected already; a row of -1 collapses the
        // whole list.
        if (m_list.at(i).selected == selected && i != row)
            continue;
        m_list[i].selected = selected;
        emit dataChanged(index(i), index(i));
    }
}

bool TextCorrectionModel::removeRow(int row)
{
    if (row < 0 || row >= m_list.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_list.removeAt(row);
    endRemoveRows();
    return true;
}

void TextCorrectionModel::removeIgnored(int row)
{
    if (removeRow(row))
        emit countChanged(m_list.size());
}

void TextCorrectionModel::removeApplied(int row)
{
    // Copied first, because the record is gone after removeRow.
    const TextCorrection applied = correctionAt(row);
    if (!removeRow(row))
        return;
    const int shift = applied.suggestion.size() - applied.errorText.size();
    for (TextCorrection &later : m_list) {
        // With a flagged text of 5 characters and a suggestion of 3, shift is -2 and a later
        // record at 20 moves to 18. Records at the same position stay where they are.
        if (shift != 0 && later.pos > applied.pos)
            later.pos += shift;
    }
    emit countChanged(m_list.size());
}
