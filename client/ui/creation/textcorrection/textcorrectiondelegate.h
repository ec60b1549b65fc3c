#ifndef TEXTCORRECTIONDELEGATE_H
#define TEXTCORRECTIONDELEGATE_H

#include <QPoint>
#include <QRect>
#include <QStyledItemDelegate>

#include "common/textcorrection.h"

class CQssManager;

// Draws the rows of the correction panel's list: a collapsed row shows the
// flagged text and its category, an expanded one the suggestion with its
// ignore and apply buttons, whose presses it reports.
class TextCorrectionDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TextCorrectionDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Watches the list's viewport: the hovered button is drawn anew.
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The two buttons of an expanded row in its item rectangle.
    QRect ignoreSquare(const QRect &item) const;
    QRect applySquare(const QRect &item) const;
    // The button picture the current theme shows, hovered or not.
    QString picturePath(const QString &button, bool hovered) const;
    // The label drawn beside a collapsed row of the category.
    static QString categoryLabel(int type);

signals:
    void sigSelect(int row);
    void sigIgnore(int row);
    void sigModify(int row);

private:
    int px(double size) const { return int(size * m_scale); }
    void paintCollapsed(QPainter *painter, const QRect &r, const TextCorrection &c) const;
    void paintExpanded(QPainter *painter, const QRect &r, const TextCorrection &c) const;
    void paintButton(QPainter *painter, const QRect &square, const QString &button) const;

    CQssManager *m_qss = nullptr;
    double m_scale = 1.0;
    QPoint m_mouse;
};

#endif
