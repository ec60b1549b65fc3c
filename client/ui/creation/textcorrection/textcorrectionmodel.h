#ifndef TEXTCORRECTIONMODEL_H
#define TEXTCORRECTIONMODEL_H

#include <QAbstractListModel>
#include <QList>

#include "common/textcorrection.h"

// The suggestions the correction panel lists, sorted by position. Applying
// one moves the later ones by the change in length, so that their positions
// stay true for the edited text.
class TextCorrectionModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit TextCorrectionModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setList(QList<TextCorrection> list);
    void clear();
    // A copy; the default record for a row out of range.
    TextCorrection correctionAt(int row) const;
    const QList<TextCorrection> &list() const { return m_list; }
    int basicCount() const;
    int punctuationCount() const;
    int advancedCount() const;
    // Expands the row and collapses every other one.
    void select(int row);
    void removeIgnored(int row);
    void removeApplied(int row);

    // The colour group of a category: 0 basic, 1 punctuation, 2 advanced.
    static int groupOf(int type);

signals:
    void countChanged(int count);

private:
    int countOf(int group) const;
    bool removeRow(int row);

    QList<TextCorrection> m_list;
};

#endif
