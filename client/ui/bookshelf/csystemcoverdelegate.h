#ifndef CSYSTEMCOVERDELEGATE_H
#define CSYSTEMCOVERDELEGATE_H

#include <QPixmap>
#include <QStyledItemDelegate>

class CQssManager;

// Paints one system cover of a list of picture paths: the picture, the dark
// theme's shade, and for the selected cover a frame and a centred tick.
class CSystemCoverDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CSystemCoverDelegate(QObject *parent = nullptr);

    void setCoverSize(int w, int h);
    void setSelectedIconSize(int w, int h);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Clicks select covers the view's usual way.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    CQssManager *m_qss = nullptr;
    QSize m_coverSize;
    QSize m_iconSize;
    QPixmap m_shade;
    QPixmap m_frame;
    QPixmap m_darkIcon;
    QPixmap m_lightIcon;
};

#endif
