#ifndef WIDGET_THEMESETTINGS_H
#define WIDGET_THEMESETTINGS_H

#include <QDialog>

#include <functional>

class CBaseTitleBar;
class QAbstractButton;
class QButtonGroup;
class QPushButton;
class ThemeButton;

// The theme picker: four swatches (light, dark, green, kraft) that apply
// their theme at once, and the custom theme from a picture of the author's
// own, edited in the effect dialog.
class Widget_ThemeSettings : public QDialog
{
    Q_OBJECT
public:
    // Picks the picture of the custom theme; empty when the author cancelled.
    using FileChooser = std::function<QString()>;

    explicit Widget_ThemeSettings(QWidget *parent = nullptr);
    ~Widget_ThemeSettings() override;

    // One modal run over the current main window, as both the bookshelf's
    // theme button and the writing window's theme command open it.
    static void run();
    static void setFileChooser(const FileChooser &chooser);

    // Checks the swatch of the author's stored theme; none for the custom one.
    void updateCheckedTheme();

private:
    void buildForm();
    ThemeButton *newSwatch(const QString &name, QWidget *parent);
    void onSwatchClicked(QAbstractButton *button);
    void chooseCustomTheme();
    void remember(QAbstractButton *swatch);

    QWidget *m_background = nullptr;
    CBaseTitleBar *m_titleBar = nullptr;
    QButtonGroup *m_swatches = nullptr;
    ThemeButton *m_white = nullptr;
    ThemeButton *m_black = nullptr;
    ThemeButton *m_green = nullptr;
    ThemeButton *m_kraft = nullptr;
    QPushButton *m_custom = nullptr;
    QAbstractButton *m_remembered = nullptr;
};

#endif
