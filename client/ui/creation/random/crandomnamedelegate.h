#ifndef CRANDOMNAMEDELEGATE_H
#define CRANDOMNAMEDELEGATE_H

#include <QStyledItemDelegate>

class CQssManager;
class Float_Tips;

// Paints the name generator's names, centred in cells of one size, in the
// colours of the theme applied at paint time. A press on a name copies it
// to the clipboard and shows a short tip above it; the press still selects.
class CRandomNameDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CRandomNameDelegate(QObject *parent = nullptr);
    ~CRandomNameDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    void showTipAbove(QWidget *viewport, const QRect &rect);

    CQssManager *m_qss = nullptr;
    Float_Tips *m_tips = nullptr;
    double m_scale = 1.0;
};

#endif
