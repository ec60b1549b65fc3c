#ifndef DIALOG_WRITINGSETTINGS_H
#define DIALOG_WRITINGSETTINGS_H

#include "ui/creation/editordialog.h"

#include <functional>

class CJobManager;
class CPublicManager;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
struct T_CreationConf;
class Widget_Creation_Content;

// How the chapter editor behaves and looks. Every change is stored in the
// author's creation settings and saved the moment it is made, and the
// widgets that show it are told at once; closing keeps what was changed.
class Dialog_WritingSettings : public EditorDialog
{
    Q_OBJECT
public:
    // Asks for one font file; empty for a cancelled choice.
    using FontChooser = std::function<QString(QWidget *parent)>;
    // Bit 0: the ruled lines were switched, so the editor lays out its line
    // spacing again.
    static constexpr int kGriddingChanged = 1;

    explicit Dialog_WritingSettings(Widget_Creation_Content *editor);
    ~Dialog_WritingSettings() override;

    int changedFlags() const { return m_changedFlags; }

    static void setFontChooser(const FontChooser &chooser);
    // Copies the file into the font folder under its own name; an existing
    // font of that name stays. Announces the new font, or shows why not.
    bool importFont(const QString &path);

private:
    void buildForm();
    QWidget *buildPageButtons();
    QWidget *buildBasePage();
    QWidget *buildUiPage();
    QWidget *buildFontPage();
    QWidget *buildHighPage();
    void showStoredValues();
    void connectControls();
    void connectFlag(QCheckBox *box, int T_CreationConf::*field);
    void connectHidden(QCheckBox *box, int bit, quint16 message);
    void onAutoChapter(int state);
    void onMarginEdited();
    void onLimitEdited();
    void chooseFont();
    void openFontFolder();
    void save();

    CPublicManager *m_store = nullptr;
    CJobManager *m_jobs = nullptr;
    int m_changedFlags = 0;

    QButtonGroup *m_pages = nullptr;
    QStackedWidget *m_stack = nullptr;
    QCheckBox *m_indent = nullptr;
    QCheckBox *m_spacing = nullptr;
    QCheckBox *m_punctuation = nullptr;
    QCheckBox *m_gridding = nullptr;
    QCheckBox *m_chapterEnd = nullptr;
    QCheckBox *m_statistics = nullptr;
    QCheckBox *m_royalty = nullptr;
    QLineEdit *m_margin = nullptr;
    QPushButton *m_import = nullptr;
    QPushButton *m_manager = nullptr;
    QCheckBox *m_autoChapter = nullptr;
    QLineEdit *m_limit = nullptr;
};

#endif
