#ifndef CCHAPTERROWLOOK_H
#define CCHAPTERROWLOOK_H

#include <QAccessible>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

// What every chapter row of the directory page draws alike: the theme's
// fills, name colours and icons, the name's font and the row's geometry.
// The page holds one; its rows draw from it and redraw when it changes, so
// a row carries no binding of its own for any of these. The properties
// share one change signal: a binding of one of them reads none of the others.
// It also tells the rows when assistive technology comes or goes.
class CChapterRowLook : public QObject, public QAccessible::ActivationObserver
{
    Q_OBJECT
    Q_PROPERTY(QColor selectedFill MEMBER m_selectedFill WRITE setSelectedFill NOTIFY changed)
    Q_PROPERTY(QColor hoveredFill MEMBER m_hoveredFill WRITE setHoveredFill NOTIFY changed)
    Q_PROPERTY(QColor nameOnColour MEMBER m_nameOnColour WRITE setNameOnColour NOTIFY changed)
    Q_PROPERTY(QColor nameOffColour MEMBER m_nameOffColour WRITE setNameOffColour NOTIFY changed)
    Q_PROPERTY(QString iconOn MEMBER m_iconOn WRITE setIconOn NOTIFY changed)
    Q_PROPERTY(QString iconOff MEMBER m_iconOff WRITE setIconOff NOTIFY changed)
    Q_PROPERTY(QFont font MEMBER m_font WRITE setFont NOTIFY changed)
    Q_PROPERTY(qreal lineWidth MEMBER m_lineWidth WRITE setLineWidth NOTIFY changed)
    Q_PROPERTY(qreal fillHeight MEMBER m_fillHeight WRITE setFillHeight NOTIFY changed)
    Q_PROPERTY(qreal iconX MEMBER m_iconX WRITE setIconX NOTIFY changed)
    Q_PROPERTY(qreal iconSize MEMBER m_iconSize WRITE setIconSize NOTIFY changed)
    Q_PROPERTY(qreal nameX MEMBER m_nameX WRITE setNameX NOTIFY changed)
    Q_PROPERTY(qreal nameRight MEMBER m_nameRight WRITE setNameRight NOTIFY changed)
public:
    explicit CChapterRowLook(QObject *parent = nullptr);
    ~CChapterRowLook() override;

    QColor fill(bool selected, bool hovered) const;
    QColor nameColour(bool selected) const { return selected ? m_nameOnColour : m_nameOffColour; }
    // The chapter icon drawn at ratio device pixels to the pixel.
    QImage icon(bool selected, qreal ratio);
    const QFont &font() const { return m_font; }
    qreal lineWidth() const { return m_lineWidth; }
    qreal fillHeight() const { return m_fillHeight; }
    qreal iconX() const { return m_iconX; }
    qreal iconSize() const { return m_iconSize; }
    qreal nameX() const { return m_nameX; }
    qreal nameRight() const { return m_nameRight; }

    void setSelectedFill(const QColor &colour) { assign(m_selectedFill, colour); }
    void setHoveredFill(const QColor &colour) { assign(m_hoveredFill, colour); }
    void setNameOnColour(const QColor &colour) { assign(m_nameOnColour, colour); }
    void setNameOffColour(const QColor &colour) { assign(m_nameOffColour, colour); }
    void setIconOn(const QString &source) { assignIcon(m_iconOn, source); }
    void setIconOff(const QString &source) { assignIcon(m_iconOff, source); }
    void setFont(const QFont &font);
    void setLineWidth(qreal width) { assign(m_lineWidth, width); }
    void setFillHeight(qreal height) { assign(m_fillHeight, height); }
    void setIconX(qreal x) { assign(m_iconX, x); }
    void setIconSize(qreal size) { assignIcon(m_iconSize, size); }
    void setNameX(qreal x) { assign(m_nameX, x); }
    void setNameRight(qreal right) { assign(m_nameRight, right); }

    // Whether assistive technology runs, as the platform last told.
    bool assistiveActive() const { return m_assistiveActive; }
    void accessibilityActiveChanged(bool active) override;

signals:
    void changed();
    void accessibilityStarted();

private:
    template<typename T>
    void assign(T &member, const T &value)
    {
        if (member == value)
            return;
        member = value;
        emit changed();
    }
    template<typename T>
    void assignIcon(T &member, const T &value)
    {
        if (member == value)
            return;
        m_icons.clear();
        assign(member, value);
    }

    QColor m_selectedFill;
    QColor m_hoveredFill;
    QColor m_nameOnColour;
    QColor m_nameOffColour;
    QString m_iconOn;
    QString m_iconOff;
    QFont m_font;
    qreal m_lineWidth = 0;
    qreal m_fillHeight = 0;
    qreal m_iconX = 0;
    qreal m_iconSize = 0;
    qreal m_nameX = 0;
    qreal m_nameRight = 0;
    bool m_assistiveActive = false;
    // The two icons drawn once for the size and the ratio they are shown at.
    QHash<QString, QImage> m_icons;
};

#endif
