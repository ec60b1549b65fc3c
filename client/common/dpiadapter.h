#ifndef DPIADAPTER_H
#define DPIADAPTER_H

#include <QObject>
#include <QSize>
#include <QString>

#include <optional>

class QLayout;
class QWidget;

// The program's own high-DPI scaling: one factor, chosen at start-up from the
// settings file before the application object exists, multiplies the pixel
// sizes set in code, the adaptive style sheet, dialog layout margins and
// spacings and the default size of the main windows.
class DPIAdapter : public QObject
{
    Q_OBJECT
public:
    // The outcome of the factor rule: the factor, and whether Qt's own
    // high-DPI scaling takes over instead.
    struct FactorChoice
    {
        double factor = 1.0;
        bool qtScaling = false;
    };

    static DPIAdapter *instance();

    // "isDX" of the settings file beside the program: render through OpenGL ES.
    static bool isDX(const char *programPath);
    // The factor for a screen of screenHeight physical pixels whose logical DPI
    // is dpiScale × 96. A dpiScale outside 0.25 to 8 gives 1.0.
    static FactorChoice chooseFactor(int screenHeight, double dpiScale);
    // The choice the settings file of the program folder asks for; none when
    // it has no "dpiScale" from 0.25 to 8 (then nothing changes).
    static std::optional<FactorChoice> readFactor(const QString &programDir);
    // The default main-window size for a screen of the given size; a factor
    // outside 0.25 to 8 counts as 1.
    static QSize windowSizeFor(const QSize &screen, double factor);

    // Chooses the factor from the settings file beside the program and turns
    // Qt's scaling on when the rule says so; call before the application object.
    void init(const char *programPath);

    double scale() const;
    void scaleWidget(QWidget *widget) const;
    void scaleLayout(QLayout *layout) const;
    // The default size of the bookshelf and writing windows for the primary screen.
    QSize windowSize() const;

private:
    DPIAdapter();

    double m_scale = 1.0;
};

#endif
