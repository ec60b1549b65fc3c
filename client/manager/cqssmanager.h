#ifndef CQSSMANAGER_H
#define CQSSMANAGER_H

#include <QColor>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

class QGraphicsDropShadowEffect;
class QWidget;

// Theme values; 2 is also a flag added to another value (3, 6, 10, 18), and
// every value carrying it shows the dark sheet.
enum StyleType {
    STYLE_LIGHT = 1,
    STYLE_DARK = 2,
    STYLE_GREEN = 4,
    STYLE_KRAFT = 8,
    STYLE_CUSTOM = 16,
};

// Composes one complete application style sheet per theme from the embedded
// sheets, switches the application between them and colours the drop shadows
// of the frameless windows to suit the current theme.
class CQssManager : public QObject
{
    Q_OBJECT
public:
    static CQssManager *instance();

    // Composes and stores the sheet of a theme from its sheet file; the light
    // sheet must be stored before kraft and custom, which build on it.
    void setQssStyle(int style, const QString &path);
    // Switches the application to a theme; the current style is left alone
    // when it has no sheet, and the same style again does nothing.
    void applyStyle(int style);
    // The style last applied, 0 before the first switch.
    int currentStyle() const;
    // The composed sheet stored under a theme value, empty when none.
    QString styleSheet(int style) const;
    // The sheet the application shows for a theme: the stored one, and on a
    // desktop without compositing the opaque window frames in its colour.
    QString appliedSheet(int style) const;
    // The border colour of the opaque window frames of a style.
    static QColor frameColorFor(int style);

    // A new drop shadow at offset (0, 0) in the current theme's colour; the
    // widget owns it.
    void setShadow(QWidget *widget, double blur);
    void updateShadowColor(QGraphicsDropShadowEffect *effect) const;

    // The shadow colour of a style; none for styles that keep the effect's own.
    static std::optional<QColor> shadowColorFor(int style);
    // Every "<number>px" of a sheet multiplied by the factor (integer part).
    static QString scalePixelSizes(const QString &sheet, double factor);

protected:
    // Dims the placeholder texts of the input fields whenever a sheet styles them.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CQssManager();

    // Sets the current theme's sheet on the application again (the desktop
    // started or stopped compositing).
    void reapply();
    void followCompositing();
    void watchInputFields();
    // A sheet's "color" gives the placeholder the colour of typed text (Qt 5
    // has no property of its own for it): where it did, the placeholder
    // takes the text colour at half strength, as without a sheet.
    static void dimPlaceholder(QObject *object);

    QMap<int, QString> m_sheets;
    int m_currentStyle = 0;
    bool m_followsCompositing = false;
    bool m_watchesInputFields = false;
};

#endif
