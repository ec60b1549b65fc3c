#ifndef COUTLINEBOOKMODEL_H
#define COUTLINEBOOKMODEL_H

#include <QAbstractListModel>

class CPublicManager;

// The shelf's books for the page's book picker.
class COutlineBookModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { BookLocalIdRole = Qt::UserRole + 1, BookNameRole };

    explicit COutlineBookModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The picker reads the store's list again.
    void refresh();

private:
    CPublicManager *m_store = nullptr;
};

#endif
