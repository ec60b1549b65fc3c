#ifndef CCHAPTERROWITEM_H
#define CCHAPTERROWITEM_H

#include <QColor>
#include <QPointer>
#include <QImage>
#include <QQuickItem>
#include <QString>
#include <QTextLayout>

#include "volume/cchapterrowlook.h"

class QAbstractItemModel;

// A chapter row of the directory page drawn as one item: its fill as one
// node and its icon and name as one picture, instead of an item each, so
// that a row scrolled into view costs one item to make and two nodes to
// draw; hovering recolours the fill without drawing the picture again. It reads its chapter's
// roles from the chapter list's model itself rather than through a binding
// each. The parts a row shows only now and then (drop line, conflict mark,
// name editor) stay items of their own, made by the page as children of the
// row while parts asks for them. While assistive technology runs, each row
// offers its name as a list item, as a text item would.
class CChapterRowItem : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(CChapterRowLook *look READ look WRITE setLook NOTIFY lookChanged)
    // The chapter list's model (a QAbstractItemModel) and the row's index in it.
    Q_PROPERTY(QObject *rows READ rows WRITE setRows NOTIFY rowsChanged)
    Q_PROPERTY(int row READ row WRITE setRow NOTIFY rowsChanged)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY stateChanged)
    Q_PROPERTY(int localId READ localId NOTIFY chapterChanged)
    Q_PROPERTY(QString name READ name NOTIFY chapterChanged)
    Q_PROPERTY(bool selected READ selected NOTIFY stateChanged)
    // The name gives way to the editor, and the row shows no hover while it.
    Q_PROPERTY(bool editing READ editing NOTIFY stateChanged)
    Q_PROPERTY(int parts READ parts NOTIFY partsChanged)
    // Where the name ends, before the conflict mark; negative: the row's own margin.
    Q_PROPERTY(qreal nameEnd READ nameEnd WRITE setNameEnd NOTIFY nameRectChanged)
    // The name's place, where the editor goes over it.
    Q_PROPERTY(QRectF nameRect READ nameRect NOTIFY nameRectChanged)
    // The fill the row shows now.
    Q_PROPERTY(QColor color READ color NOTIFY stateChanged)
    // The parts the page made for the row, kept with it.
    Q_PROPERTY(QQuickItem *editor MEMBER m_editor NOTIFY partItemsChanged)
    Q_PROPERTY(QQuickItem *lineMark MEMBER m_lineMark NOTIFY partItemsChanged)
    Q_PROPERTY(QQuickItem *conflictMark MEMBER m_conflictMark NOTIFY partItemsChanged)
public:
    // The parts a row shows only now and then, one bit each.
    enum Part {
        EditorPart = 1,
        LinePart = 2,
        ConflictPart = 4,
    };
    Q_ENUM(Part)

    explicit CChapterRowItem(QQuickItem *parent = nullptr);

    CChapterRowLook *look() const { return m_look; }
    void setLook(CChapterRowLook *look);
    QObject *rows() const;
    void setRows(QObject *rows);
    int row() const { return m_row; }
    void setRow(int row);
    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);
    int localId() const { return m_localId; }
    QString name() const { return m_name; }
    bool selected() const { return m_selected; }
    bool editing() const { return m_editing; }
    int parts() const { return m_parts; }
    qreal nameEnd() const { return m_nameEnd; }
    void setNameEnd(qreal end);
    QRectF nameRect() const;
    QColor color() const;

    // Whether x (in the row's coordinates) lies over the name's place.
    Q_INVOKABLE bool overName(qreal x) const;


signals:
    void lookChanged();
    void rowsChanged();
    void chapterChanged();
    void stateChanged();
    void partsChanged();
    void nameRectChanged();
    void partItemsChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void readRow();
    void offerName();
    void readState(bool selected, bool editing);
    void layOutName(qreal width);
    void placeName();
    void redraw();
    QImage drawPicture(qreal ratio);

    QPointer<CChapterRowLook> m_look;
    QPointer<QAbstractItemModel> m_rows;
    QMetaObject::Connection m_rowsWatch;
    int m_row = -1;
    bool m_hovered = false;
    int m_localId = 0;
    QString m_name;
    bool m_selected = false;
    bool m_editing = false;
    int m_parts = 0;
    qreal m_nameEnd = -1;
    QQuickItem *m_editor = nullptr;
    QQuickItem *m_lineMark = nullptr;
    QQuickItem *m_conflictMark = nullptr;
    // The name as drawn, cut to its place; laid out when next drawn after
    // the name or its place changed.
    QTextLayout m_nameLayout;
    bool m_nameLaidOut = false;
    // The icon and name drawn again at the next frame.
    bool m_pictureStale = true;
};

#endif
