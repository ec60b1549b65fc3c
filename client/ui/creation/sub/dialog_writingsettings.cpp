/*
 * Lets the user change the writing settings, which take effect at once without an OK button. The
 * constructor builds four pages, connects the controls and then shows the stored values. A
 * control's handler writes straight into the creation settings held by CPublicManager, and save
 * hands the whole structure to the job manager; some handlers then post a message so that other
 * parts can react. The font page stores no setting: it copies a chosen file into the font folder
 * and announces it.
 */
#include "ui/creation/sub/dialog_writingsettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "common/cmessagedispatcher.h"
#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "common/messageid.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/creation/widget_creation_content.h"

namespace {
constexpr int kTitleHeight = 44;
constexpr int kPageButtonHeight = 40;
constexpr int kLeftWidth = 180;
// Bits of writingHide, so both can be set together: 3 hides the statistics and the royalty.
constexpr int kHideStatistics = 1;
constexpr int kHideRoyalty = 2;
constexpr int kLimitMaximum = 20000;
// Counted in digits, which keeps the bottom margin at 999 or less.
constexpr int kMarginLength = 3;
constexpr int kTipsMs = 1500;

// The fixed sizes grow with the screen factor, as the sheets' fonts do, so
// that no text is cut.
int px(int pixels)
{
    // The fraction is dropped: 750 at a factor of 1.25 is 937.5 and gives 937.
    return int(pixels * DPIAdapter::instance()->scale());
}

QSize px(const QSize &size)
{
    return QSize(px(size.width()), px(size.height()));
}

QString chooseWithDialog(QWidget *parent)
{
    // A cancelled dialog returns an empty string, which chooseFont takes as no choice.
    return QFileDialog::getOpenFileName(parent, Dialog_WritingSettings::tr("Select Font"), QStringLiteral("."),
                                        Dialog_WritingSettings::tr("Fonts (*.ttf *.otf)"));
}

Dialog_WritingSettings::FontChooser &fontChooser()
{
    // One chooser serves all dialogs of this class. It is returned by reference so that
    // setFontChooser can replace it, and a replacement stays until the next call.
    static Dialog_WritingSettings::FontChooser chooser = chooseWithDialog;
    return chooser;
}

int boxValue(int state)
{
    // A partly checked box counts as on, because everything but Unchecked gives 1.
    return state != Qt::Unchecked ? 1 : 0;
}

QCheckBox *checkBox(const char *name, const QString &text, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLabel *label(const char *name, const QString &text, QWidget *parent)
{
    auto *shown = new QLabel(text, parent);
    shown->setObjectName(QLatin1String(name));
    return shown;
}

QLineEdit *numberField(const char *name, const QSize &size, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setAlignment(Qt::AlignCenter);
    // A height of 0 means that the field keeps its natural height and just the width is fixed.
    if (size.height() > 0)
        field->setFixedSize(px(size));
    else
        field->setFixedWidth(px(size.width()));
    return field;
}

void post(quint16 id, const QVariant &payload = QVariant())
{
    CMessageDispatcher::Instance()->PostRzMessage(id, payload);
}
}

Dialog_WritingSettings::Dialog_WritingSettings(Widget_Creation_Content *editor)
    : EditorDialog("Dialog_WritingSettings", px(QSize(750, 486)), editor, Buttons::None)
    , m_store(CPublicManager::instance())
    , m_jobs(CJobManager::instance())
{
    buildForm();
    finishFrame(tr("Writing Settings"));
    // Checking a button by code does not emit idClicked, so the stack is set to the same page by
    // hand.
    m_pages->button(0)->setChecked(true);
    m_stack->setCurrentIndex(0);
    // With a validator the field emits editingFinished for acceptable input alone. An emptied
    // field therefore does not reach the handler and is not stored as 0.
    m_limit->setValidator(new QIntValidator(0, kLimitMaximum, m_limit));
    m_margin->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), m_margin));
    m_margin->setMaxLength(kMarginLength);
    // A click on the dialog's bare area can now take the focus. That ends an edit in a number
    // field and so gets its value stored.
    setFocusPolicy(Qt::StrongFocus);
    // The fields already have their validators here, so no edit can reach a handler unchecked.
    connectControls();
    showStoredValues();
}

Dialog_WritingSettings::~Dialog_WritingSettings() = default;

void Dialog_WritingSettings::setFontChooser(const FontChooser &chooser)
{
    // An empty chooser brings back the file dialog, so fontChooser always has something to call.
    fontChooser() = chooser ? chooser : FontChooser(chooseWithDialog);
}

void Dialog_WritingSettings::buildForm()
{
    titleBar()->setFixedHeight(px(kTitleHeight));
    auto *row = new QHBoxLayout(content());
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(buildPageButtons());
    m_stack = new QStackedWidget(content());
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    // The pages must be added in the order of the buttons in buildPageButtons, because a button's
    // id is used directly as the page index.
    m_stack->addWidget(buildBasePage());
    m_stack->addWidget(buildUiPage());
    m_stack->addWidget(buildFontPage());
    m_stack->addWidget(buildHighPage());
    row->addWidget(m_stack);
}

QWidget *Dialog_WritingSettings::buildPageButtons()
{
    auto *left = new QWidget(content());
    left->setObjectName(QStringLiteral("widgetLeft"));
    left->setFixedWidth(px(kLeftWidth));
    auto *column = new QVBoxLayout(left);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    m_pages = new QButtonGroup(this);
    m_pages->setObjectName(QStringLiteral("buttonGroup"));
    const QPair<const char *, QString> buttons[] = {
        {"btnBase", QStringLiteral("基础设置")},
        {"btnUI", QStringLiteral("界面设置")},
        {"btnFont", QStringLiteral("字体设置")},
        {"btnHigh", QStringLiteral("高级设置")},
    };
    // The ids count up from 0 in the order of the array: btnFont gets 2 and opens the third page.
    // A new button needs its page at the same place in the stack.
    int id = 0;
    for (const auto &entry : buttons) {
        auto *button = new QPushButton(entry.second, left);
        button->setObjectName(QLatin1String(entry.first));
        button->setCheckable(true);
        button->setFixedHeight(px(kPageButtonHeight));
        button->setCursor(Qt::PointingHandCursor);
        // Otherwise Enter in one of the number fields could press a button of the dialog.
        button->setAutoDefault(false);
        m_pages->addButton(button, id++);
        column->addWidget(button);
    }
    column->addStretch();
    return left;
}

QWidget *Dialog_WritingSettings::buildBasePage()
{
    // Created without a parent: the stack takes ownership when buildForm adds the page. The same
    // holds for the other three.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pageBase"));
    auto *column = new QVBoxLayout(page);
    column->setSpacing(20);
    column->setContentsMargins(20, 20, 20, 20);
    m_indent = checkBox("checkBoxIndent", QStringLiteral("首行缩进"), page);
    m_spacing = checkBox("checkBoxSpacing", QStringLiteral("段与段之间增加空行"), page);
    m_punctuation = checkBox("checkBoxPunctuation", QStringLiteral("标点补全"), page);
    m_gridding = checkBox("checkBoxGridding", QStringLiteral("网格线"), page);
    m_chapterEnd = checkBox("checkBoxAutoChapterEnd", QStringLiteral("自动显示章节末尾"), page);
    for (QCheckBox *box : {m_indent, m_spacing, m_punctuation, m_gridding, m_chapterEnd})
        column->addWidget(box);
    column->addStretch();
    return page;
}

QWidget *Dialog_WritingSettings::buildUiPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pageUI"));
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setVerticalSpacing(20);
    m_statistics = checkBox("checkBoxStatistics", QStringLiteral("隐藏实时统计"), page);
    m_royalty = checkBox("checkBoxRoyalty", QStringLiteral("隐藏计算稿费"), page);
    grid->addWidget(m_statistics, 0, 0);
    grid->addWidget(m_royalty, 1, 0);
    auto *margin = new QHBoxLayout;
    margin->setSpacing(10);
    margin->addWidget(label("label", QStringLiteral("写作区底部间隔"), page));
    m_margin = numberField("lineEditMargin", QSize(40, 0), page);
    margin->addWidget(m_margin);
    margin->addWidget(label("label_2", QStringLiteral("像素"), page));
    margin->addStretch();
    grid->addLayout(margin, 2, 0);
    // The empty row 3 takes all spare height, which keeps the settings together at the top.
    grid->setRowStretch(3, 1);
    return page;
}

QWidget *Dialog_WritingSettings::buildFontPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pageFont"));
    auto *column = new QVBoxLayout(page);
    column->setSpacing(20);
    column->setContentsMargins(20, 20, 20, 20);
    auto *row = new QHBoxLayout;
    row->setSpacing(20);
    m_import = new QPushButton(QStringLiteral("导入字体"), page);
    m_import->setObjectName(QStringLiteral("btnImport"));
    m_manager = new QPushButton(QStringLiteral("字体管理"), page);
    m_manager->setObjectName(QStringLiteral("btnManager"));
    for (QPushButton *button : {m_import, m_manager}) {
        button->setFixedSize(px(QSize(76, 24)));
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
    return page;
}

QWidget *Dialog_WritingSettings::buildHighPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pageHigh"));
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setVerticalSpacing(20);
    grid->addWidget(label("labelTitleCut", QStringLiteral("自动分章"), page), 0, 0);
    auto *switchRow = new QHBoxLayout;
    switchRow->setContentsMargins(20, 0, 0, 0);
    m_autoChapter = checkBox("checkBoxAutoChater", QStringLiteral("开启自动分章"), page);
    switchRow->addWidget(m_autoChapter);
    switchRow->addStretch();
    grid->addLayout(switchRow, 1, 0);
    auto *limitRow = new QHBoxLayout;
    limitRow->setContentsMargins(20, 0, 0, 0);
    limitRow->setSpacing(6);
    limitRow->addWidget(label("labelC1", QStringLiteral("超过"), page));
    m_limit = numberField("lineEditLimit", QSize(60, 24), page);
    // Stands for a moment during construction; showStoredValues puts the stored number in its
    // place.
    m_limit->setText(QStringLiteral("3000"));
    limitRow->addWidget(m_limit);
    limitRow->addWidget(label("labelC2", QStringLiteral("字，回车自动分章"), page));
    limitRow->addStretch();
    grid->addLayout(limitRow, 2, 0);
    grid->setRowStretch(3, 1);
    return page;
}

// Each handler compares with the stored value first, so showing the stored
// values saves nothing and announces nothing.
void Dialog_WritingSettings::showStoredValues()
{
    const T_CreationConf &conf = m_store->userConf.creation;
    // Just the value 1 counts as on, so any other stored number shows the box unchecked.
    m_indent->setChecked(conf.isIndent == 1);
    m_spacing->setChecked(conf.isSpaces == 1);
    m_punctuation->setChecked(conf.isAutoPunctuation == 1);
    m_gridding->setChecked(conf.isGridding == 1);
    m_chapterEnd->setChecked(conf.autoChapterEnd == 1);
    // Each box tests its own bit: with writingHide at 2 the statistics box stays clear and the
    // royalty box is checked.
    m_statistics->setChecked(conf.writingHide & kHideStatistics);
    m_royalty->setChecked(conf.writingHide & kHideRoyalty);
    m_margin->setText(QString::number(conf.bottomMargin));
    m_autoChapter->setChecked(conf.autoChapter == 1);
    m_limit->setText(QString::number(conf.autoChapterNum));
    // Set here as well as in onAutoChapter, since that handler returns early when the box already
    // agrees with the stored value and would leave the field's state unset.
    m_limit->setEnabled(conf.autoChapter == 1);
}

void Dialog_WritingSettings::connectControls()
{
    connect(m_pages, &QButtonGroup::idClicked, m_stack, &QStackedWidget::setCurrentIndex);
    connectFlag(m_indent, &T_CreationConf::isIndent);
    connectFlag(m_spacing, &T_CreationConf::isSpaces);
    connectFlag(m_punctuation, &T_CreationConf::isAutoPunctuation);
    connectFlag(m_chapterEnd, &T_CreationConf::autoChapterEnd);
    // Does the same as connectFlag and also records the change in m_changedFlags, which is why it
    // has a handler of its own.
    connect(m_gridding, &QCheckBox::stateChanged, this, [this](int state) {
        // A reference into the shared settings: the assignment below changes them directly, and
        // save then passes them on.
        int &stored = m_store->userConf.creation.isGridding;
        if (stored == boxValue(state))
            return;
        m_changedFlags |= kGriddingChanged;
        stored = boxValue(state);
        save();
    });
    connectHidden(m_statistics, kHideStatistics, MsgHideStatistics);
    connectHidden(m_royalty, kHideRoyalty, MsgHideRoyalty);
    connect(m_margin, &QLineEdit::editingFinished, this, &Dialog_WritingSettings::onMarginEdited);
    connect(m_autoChapter, &QCheckBox::stateChanged, this, &Dialog_WritingSettings::onAutoChapter);
    connect(m_limit, &QLineEdit::editingFinished, this, &Dialog_WritingSettings::onLimitEdited);
    connect(m_import, &QPushButton::clicked, this, &Dialog_WritingSettings::chooseFont);
    connect(m_manager, &QPushButton::clicked, this, &Dialog_WritingSettings::openFontFolder);
}

// The member pointer lets one handler serve several int settings. It is captured by value, so the
// connection can outlast this call; the setting itself is looked up afresh at each change.
void Dialog_WritingSettings::connectFlag(QCheckBox *box, int T_CreationConf::*field)
{
    connect(box, &QCheckBox::stateChanged, this, [this, field](int state) {
        int &stored = m_store->userConf.creation.*field;
        if (stored == boxValue(state))
            return;
        stored = boxValue(state);
        save();
    });
}

void Dialog_WritingSettings::connectHidden(QCheckBox *box, int bit, quint16 message)
{
    connect(box, &QCheckBox::stateChanged, this, [this, box, bit, message](int) {
        int &hidden = m_store->userConf.creation.writingHide;
        const bool checked = box->isChecked();
        // The masked value is turned into a bool before the comparison, because the royalty bit
        // gives 2 and would not equal true as a number.
        if (bool(hidden & bit) == checked)
            return;
        // The other bit is kept: clearing the statistics bit in 3 gives 3 & ~1 = 2, so the royalty
        // stays hidden.
        hidden = checked ? hidden | bit : hidden & ~bit;
        save();
        // Posted after the setting is written, so a receiver that reads the settings finds the new
        // value; the payload carries it too.
        post(message, checked);
    });
}

void Dialog_WritingSettings::onAutoChapter(int state)
{
    int &stored = m_store->userConf.creation.autoChapter;
    if (stored == boxValue(state))
        return;
    stored = boxValue(state);
    save();
    // The limit can be edited while the automatic split is on; switching it off keeps the number
    // for later.
    m_limit->setEnabled(stored == 1);
}

void Dialog_WritingSettings::onMarginEdited()
{
    // No comparison is needed against showStoredValues here, as setText does not emit
    // editingFinished. The validator lets through digits alone and at most three of them, so toInt
    // cannot fail or overflow.
    m_store->userConf.creation.bottomMargin = m_margin->text().toInt();
    save();
    post(MsgBottomMarginChanged);
}

void Dialog_WritingSettings::onLimitEdited()
{
    // The validator bounds the number to 0 through 20000, and 0 is stored like any other. The new
    // limit is saved without a message.
    m_store->userConf.creation.autoChapterNum = m_limit->text().toInt();
    save();
}

void Dialog_WritingSettings::save()
{
    // The whole structure goes out each time, under the user id of the signed-in author. Callers
    // must therefore write their field before they call this.
    m_jobs->setCreationConf(&m_store->userConf.creation, m_store->authorInfo.uid);
}

void Dialog_WritingSettings::chooseFont()
{
    // The first pair of brackets fetches the chooser and the second calls it with this dialog as
    // the parent.
    const QString path = fontChooser()(this);
    if (!path.isEmpty())
        importFont(path);
}

bool Dialog_WritingSettings::importFont(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    // Just the file name is kept, so two fonts called Song.ttf from different folders have the
    // same target and the second is refused.
    const QString target = QDir(fontDir()).filePath(fileName);
    // QFile::copy does not overwrite and would fail here anyway. Testing first lets the user read
    // that the name is taken instead of a general failure.
    if (QFile::exists(target)) {
        qInfo() << "font import refused, the name is taken:" << target;
        CUiManager::instance()->showErrorTips(tr("A font named %1 is already imported").arg(fileName), kTipsMs);
        return false;
    }
    const bool copied = QFile::copy(path, target);
    qInfo() << "font import" << copied << target;
    if (!copied) {
        CUiManager::instance()->showErrorTips(tr("The font could not be imported"), kTipsMs);
        return false;
    }
    // Announced after the copy has succeeded, so receivers that look into the folder find the new
    // file.
    post(MsgFontsImported);
    return true;
}

void Dialog_WritingSettings::openFontFolder()
{
    // fromLocalFile makes a proper file URL; a plain path with a drive letter would have the
    // letter read as a scheme.
    QDesktopServices::openUrl(QUrl::fromLocalFile(fontDir()));
}
