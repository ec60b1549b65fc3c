#ifndef CMEMOLISTMODEL_H
#define CMEMOLISTMODEL_H

#include <QStringListModel>

class CJobManager;
class CPublicManager;

// The signed-in author's memo list as the store holds it, newest additions
// first, without a copy: a row's display value is a copy of its memo. Rows
// leave only when their memo leaves the store, whoever deletes it.
class CMemoListModel : public QStringListModel
{
    Q_OBJECT
public:
    explicit CMemoListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The store has put a memo at that row.
    bool rowInserted(int row);
    // Deletes the memo of that row through the job manager; false when the
    // row is outside the list or the deletion was refused.
    bool removeMemo(int row, bool fromSync);
    bool updateRow(int row);

private:
    CPublicManager *m_store = nullptr;
    CJobManager *m_jobs = nullptr;
};

#endif
