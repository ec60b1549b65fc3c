#ifndef CMEMOLISTDELEGATE_H
#define CMEMOLISTDELEGATE_H

#include <QHash>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <memory>

class QListView;
class QMenu;
class QPushButton;
struct T_Memo;

// Paints each memo as a coloured card with its text and date, lets one card
// at a time be expanded, and offers a menu whose one entry deletes the memo
// after a question. Pixel sizes follow the DPI factor read at construction.
class CMemoListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // The parent is the list view.
    explicit CMemoListDelegate(QObject *parent = nullptr);
    ~CMemoListDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where a card of that item rectangle draws its expand button.
    QRect buttonSquare(const QRect &item) const;
    QMenu *menu() const { return m_menu.get(); }

protected:
    // The base paints the item's selection and focus only: the card draws
    // the text itself.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    struct TextMeasure
    {
        QString content;
        int width = 0;
        int height = 0;
        bool needsButton = false;
    };

    QListView *listView() const;
    const TextMeasure &measure(const T_Memo &memo, const QRect &item) const;
    bool isExpanded(const QModelIndex &index) const;
    void drawExpandButton(QPainter *painter, const QRect &item, bool expanded) const;
    void toggleExpanded(const QModelIndex &index);
    void openMenu(const T_Memo &memo, const QModelIndex &index, const QPoint &globalPos);
    void deleteChosen();

    double m_scale = 1.0;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QPushButton> m_expandButton;
    QPersistentModelIndex m_expanded;
    bool m_isExpanded = false;
    // Text heights by local memo id: a layout measures only changed cards.
    mutable QHash<int, TextMeasure> m_measures;
    mutable QString m_buttonSheet;
};

#endif
