/*
 * Offers random names of persons, places and techniques, twenty at a time, in a window of three
 * columns: categories, conditions and results. A click on a category goes to switchCategory, which
 * shows the conditions that apply, records the category and calls generate. generate reads the
 * category, the radio buttons and the text field, asks the job manager for names and replaces the
 * list's model contents. The small draw buttons only put a surname or suffix into the field; the
 * list changes when the author presses the confirm button.
 */
#include "ui/creation/random/widget_randomname.h"

#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "manager/cjobmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"
#include "ui/creation/random/crandomnamedelegate.h"

namespace {
constexpr double kShadowBlur = 15.0;
constexpr int kWidth = 750;
constexpr int kHeight = 556;
constexpr int kOuterMargin = 10;
constexpr int kTitleHeight = 46;
constexpr int kLeftWidth = 180;
constexpr int kLeftSpacing = 6;
constexpr int kLeftTopMargin = 16;
constexpr int kCenterWidth = 196;
constexpr int kCenterSpacing = 30;
constexpr int kRowHeight = 26;
constexpr int kHeaderIcon = 16;
constexpr int kLineEditWidth = 160;
constexpr int kMaxTyped = 6;
constexpr int kNameCount = 20;
constexpr int kListSpacing = 10;

// Categories: the ids of the category buttons.
constexpr int kChinesePersons = 0;
constexpr int kWesternPersons = 1;
constexpr int kJapanesePersons = 2;
constexpr int kChinesePlaces = 4;
constexpr int kWesternPlaces = 5;
constexpr int kFantasyPlaces = 6;
constexpr int kFantasyTechniques = 8;
constexpr int kWuxiaTechniques = 9;
constexpr int kXuanhuanTechniques = 10;

// The job manager's nationality flags and name kinds.
constexpr int kChinese = 1;
constexpr int kJapanese = 2;
constexpr int kWestern = 4;
constexpr int kOneCharacterSurname = 1;
constexpr int kCompoundSurname = 2;
// Both surname kinds together, 1 | 2 = 3.
constexpr int kEverySurnameKind = 3;
// Stands for either length, and is also the id of the "unlimited" radio button, so the checked id
// can go to the job manager as it is.
constexpr int kAnyLength = 3;
constexpr int kMale = 1;
constexpr int kFemale = 2;

// Per category: the nationality of a person, or the flag of a place or a
// technique list.
const QMap<int, int> kCategoryFlag = {
    {kChinesePersons, kChinese},  {kWesternPersons, kWestern},    {kJapanesePersons, kJapanese},
    {kChinesePlaces, 1},          {kWesternPlaces, 2},            {kFantasyPlaces, 4},
    {kFantasyTechniques, 1},      {kWuxiaTechniques, 2},          {kXuanhuanTechniques, 4},
};

// The label over the hidden field of the categories that take no text.
const QMap<int, const char *> kNoTextLabels = {
    {kFantasyPlaces, QT_TRANSLATE_NOOP("Widget_RandomName", "Toponym Bizarre")},
    {kFantasyTechniques, QT_TRANSLATE_NOOP("Widget_RandomName", "Gong Bizarre")},
    {kWuxiaTechniques, QT_TRANSLATE_NOOP("Widget_RandomName", "Gong Dragon")},
    {kXuanhuanTechniques, QT_TRANSLATE_NOOP("Widget_RandomName", "Gong Fantasy")},
};

// The categories are told apart by ranges of ids: 0 to 2 are persons, 4 to 6 places, and whatever
// is left counts as a technique. A new category needs an id in the right range and an entry in
// kCategoryFlag, because a missing one yields the flag 0.
bool isPerson(int category) { return category <= kJapanesePersons; }
bool isPlace(int category) { return category >= kChinesePlaces && category <= kFantasyPlaces; }

QPushButton *addButton(QWidget *parent, const char *name, const QString &text, int width, int height)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // A width of 0 means that only the height is fixed and the layout stretches the button to its
    // column.
    if (width > 0)
        button->setFixedSize(width, height);
    else
        button->setFixedHeight(height);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QRadioButton *addRadio(QWidget *parent, const char *name, const QString &text)
{
    auto *radio = new QRadioButton(text, parent);
    radio->setObjectName(QLatin1String(name));
    radio->setCursor(Qt::PointingHandCursor);
    return radio;
}

QLabel *addLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A row widget of its own name with no margins around its children.
QWidget *addRow(QWidget *parent, const char *name, QBoxLayout **layout, int spacing)
{
    // The layout is handed out as a QBoxLayout so that a caller can turn its direction, as
    // buildLengthRow does. The row widget owns it.
    auto *row = new QWidget(parent);
    row->setObjectName(QLatin1String(name));
    *layout = new QHBoxLayout(row);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(spacing);
    return row;
}

// The theme's folder of pictures; empty for a theme without one.
QString skinFolder(int style)
{
    // The dark bit is tested before the equalities, so a style that combines it with other bits
    // still gets the dark pictures.
    if (style & STYLE_DARK)
        return QStringLiteral("dark");
    if (style == STYLE_GREEN)
        return QStringLiteral("green");
    if (style == STYLE_LIGHT || style == STYLE_KRAFT || style == STYLE_CUSTOM)
        return QStringLiteral("light");
    return QString();
}
}

// The order of the steps matters. buildForm creates the widgets the others use, buildListView
// creates the model that generate fills, and the headers get their checked state before
// updateHeaderIcons reads it. The first generate comes last, so the window opens with names in it.
Widget_RandomName::Widget_RandomName(QWidget *parent)
    : QWidget(parent)
    , m_qss(CQssManager::instance())
    , m_windows(CUiManager::instance())
    , m_jobs(CJobManager::instance())
{
    setObjectName(QStringLiteral("Widget_RandomName"));
    buildForm();
    setAttribute(Qt::WA_TranslucentBackground);
    DPIAdapter::instance()->scaleWidget(m_background);
    const double scale = DPIAdapter::instance()->scale();
    // scaleWidget was given only the background, so the window's own size is worked out here: at a
    // scale of 1.25, 750 by 556 becomes 938 by 695.
    setFixedSize(qRound(kWidth * scale), qRound(kHeight * scale));
    // Qt::Dialog makes this a window of its own even when it has a parent; a plain child widget
    // would be drawn inside the parent.
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    CWindowFrame::attach(m_background, kShadowBlur);
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
    m_background->setObjectName(QStringLiteral("CommonWidgetBg"));
    m_titleBar->setTitle(tr("RandomName"));
    // Leaves the surname, length and sex rows on view, the same rows switchCategory shows for
    // Chinese persons, whose button is the one checked at the start.
    m_condition->hide();
    buildListView();
    // Only the first group starts open. A header's checked state stands for an open list, and the
    // two are set together.
    for (int i = 0; i < m_groups.size(); ++i) {
        m_groups.at(i).header->setChecked(i == 0);
        m_groups.at(i).list->setVisible(i == 0);
    }
    connectControls();
    updateHeaderIcons();
    generate();
}

Widget_RandomName::~Widget_RandomName() = default;

void Widget_RandomName::buildForm()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(kOuterMargin, kOuterMargin, kOuterMargin, kOuterMargin);
    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("Widget_RandomName_Bg"));
    outer->addWidget(m_background);
    auto *column = new QVBoxLayout(m_background);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_titleBar = new CBaseTitleBar(m_background);
    m_titleBar->setObjectName(QStringLiteral("widgetTitle"));
    m_titleBar->setFixedHeight(qRound(kTitleHeight * DPIAdapter::instance()->scale()));
    column->addWidget(m_titleBar);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(buildLeftColumn());
    body->addWidget(buildCenterColumn());
    m_listView = new QListView(m_background);
    m_listView->setObjectName(QStringLiteral("listView"));
    body->addWidget(m_listView);
    column->addLayout(body);
}

QWidget *Widget_RandomName::buildLeftColumn()
{
    const double scale = DPIAdapter::instance()->scale();
    auto *left = new QWidget(m_background);
    left->setObjectName(QStringLiteral("widgetLeft"));
    left->setFixedWidth(qRound(kLeftWidth * scale));
    auto *layout = new QVBoxLayout(left);
    layout->setContentsMargins(0, kLeftTopMargin, 0, 0);
    layout->setSpacing(kLeftSpacing);
    // The one button group must exist before addGroup runs, as addGroup adds the buttons to it. It
    // spans all three lists and is exclusive, so checking a place unchecks a person.
    m_categories = new QButtonGroup(this);
    m_categories->setObjectName(QStringLiteral("buttonGroup"));
    // The blanks are joined on after tr(), so the text looked up for translation is the bare
    // heading.
    const QString blanks = QStringLiteral("   ");
    m_groups.append(addGroup(left, layout, "btnName", tr("人名") + blanks, "widgetName",
                             {{"btnChineseName", tr("中国人名")},
                              {"btnEnglishName", tr("西方人名")},
                              {"btnJapanesName", tr("日本人名")}},
                             kChinesePersons));
    m_groups.append(addGroup(left, layout, "btnToponym", tr("地名") + blanks, "widgetToponym",
                             {{"btnChineseToponym", tr("中国地名")},
                              {"btnWestToponym", tr("西方地名")},
                              {"btnFntsyToponym", tr("奇幻地名")}},
                             kChinesePlaces));
    m_groups.append(addGroup(left, layout, "btnGong", tr("功法名"), "widgetGong",
                             {{"btnGongQh", tr("奇幻")}, {"btnGongWx", tr("武侠")}, {"btnGongXh", tr("玄幻")}},
                             kFantasyTechniques));
    layout->addStretch();
    m_categories->button(kChinesePersons)->setChecked(true);
    return left;
}

// The header's icon sits on its right: the button is laid out right to left.
Widget_RandomName::Group Widget_RandomName::addGroup(QWidget *column, QVBoxLayout *layout, const char *headerName,
                                                     const QString &text, const char *listName,
                                                     const QList<QPair<const char *, QString>> &categories,
                                                     int firstId)
{
    const double scale = DPIAdapter::instance()->scale();
    const int rowHeight = qRound(kRowHeight * scale);
    Group group;
    group.header = addButton(column, headerName, text, 0, rowHeight);
    group.header->setCheckable(true);
    group.header->setLayoutDirection(Qt::RightToLeft);
    group.header->setIconSize(QSize(kHeaderIcon, kHeaderIcon) * scale);
    layout->addWidget(group.header);
    group.list = new QWidget(column);
    group.list->setObjectName(QLatin1String(listName));
    auto *list = new QVBoxLayout(group.list);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(kLeftSpacing);
    for (int i = 0; i < categories.size(); ++i) {
        QPushButton *button = addButton(group.list, categories.at(i).first, categories.at(i).second, 0, rowHeight);
        button->setCheckable(true);
        // The id comes from the position in the list, so the entries must stand in the order of
        // the category constants: in the technique group, which starts at 8, the second button
        // gets 8 + 1 = 9, kWuxiaTechniques.
        m_categories->addButton(button, firstId + i);
        list->addWidget(button);
    }
    layout->addWidget(group.list);
    return group;
}

QWidget *Widget_RandomName::buildCenterColumn()
{
    const double scale = DPIAdapter::instance()->scale();
    auto *center = new QWidget(m_background);
    center->setObjectName(QStringLiteral("widgetCenter"));
    center->setFixedWidth(qRound(kCenterWidth * scale));
    auto *layout = new QVBoxLayout(center);
    layout->setContentsMargins(15, 24, 15, 24);
    layout->setSpacing(kCenterSpacing);

    auto *field = new QVBoxLayout;
    field->setSpacing(8);
    m_labelName = addLabel(center, "labelName", tr("姓氏"));
    m_lineEdit = new QLineEdit(center);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setFixedSize(QSize(kLineEditWidth, kRowHeight) * scale);
    // The limit holds for setText too, so a drawn surname or suffix longer than six characters is
    // cut to six.
    m_lineEdit->setMaxLength(kMaxTyped);
    field->addWidget(m_labelName);
    field->addWidget(m_lineEdit);
    layout->addLayout(field);

    // One variable serves both rows: each addRow call overwrites it, so a row's buttons must be
    // added before the next row is made.
    QBoxLayout *row = nullptr;
    m_condition = addRow(center, "widgetCondition", &row, 0);
    m_surname = addButton(m_condition, "btnSurname", tr("随机姓氏"), qRound(80 * scale), qRound(24 * scale));
    row->addWidget(m_surname);
    row->addStretch();
    layout->addWidget(m_condition);

    m_family = addRow(center, "widgetFamily", &row, 16);
    m_single = addButton(m_family, "btnSingle", tr("随机单姓"), qRound(72 * scale), qRound(24 * scale));
    m_double = addButton(m_family, "btnDouble", tr("随机复姓"), qRound(72 * scale), qRound(24 * scale));
    row->addWidget(m_single);
    row->addWidget(m_double);
    row->addStretch();
    layout->addWidget(m_family);

    m_sex = buildSexRow(center);
    layout->addWidget(m_sex);
    m_number = buildLengthRow(center);
    layout->addWidget(m_number);
    // The stretch takes up the room that hidden rows give back, which keeps the confirm button at
    // the foot whichever category is chosen.
    layout->addStretch();
    m_confirm = addButton(center, "btnConfirm", tr("随机生成"), qRound(162 * scale), qRound(40 * scale));
    layout->addWidget(m_confirm);
    return center;
}

QWidget *Widget_RandomName::buildSexRow(QWidget *parent)
{
    QBoxLayout *row = nullptr;
    QWidget *sex = addRow(parent, "widgetSex", &row, 16);
    row->addWidget(addLabel(sex, "label_2", tr("性别")));
    // Only this radio button is kept as a member. Radio buttons with the same parent exclude each
    // other, so when this one is unchecked the other is the choice.
    m_man = addRadio(sex, "radioButton_man", tr("男"));
    m_man->setChecked(true);
    row->addWidget(m_man);
    row->addWidget(addRadio(sex, "radioButton_women", tr("女")));
    row->addStretch();
    return sex;
}

// The length of a Chinese given name: any, one or two characters.
QWidget *Widget_RandomName::buildLengthRow(QWidget *parent)
{
    QBoxLayout *column = nullptr;
    QWidget *number = addRow(parent, "widgetNumber", &column, 10);
    // addRow lays its children out side by side; here the label has to stand above the radio
    // buttons.
    column->setDirection(QBoxLayout::TopToBottom);
    column->addWidget(addLabel(number, "label_3", tr("字数（名）")));
    auto *radios = new QHBoxLayout;
    radios->setSpacing(2);
    m_lengths = new QButtonGroup(this);
    m_lengths->setObjectName(QStringLiteral("buttonGroup_2"));
    const QList<QPair<const char *, QString>> lengths = {
        {"radioButton_unlimited", tr("不限")}, {"radioButton_one", tr("一字")}, {"radioButton_two", tr("两字")}};
    // Runs parallel to the list of lengths above: the first radio button gets 3, the others 1 and
    // 2. The two must be kept in step.
    const int ids[] = {kAnyLength, 1, 2};
    for (int i = 0; i < lengths.size(); ++i) {
        QRadioButton *radio = addRadio(number, lengths.at(i).first, lengths.at(i).second);
        m_lengths->addButton(radio, ids[i]);
        radios->addWidget(radio);
    }
    radios->addStretch();
    column->addLayout(radios);
    m_lengths->button(kAnyLength)->setChecked(true);
    return number;
}

void Widget_RandomName::buildListView()
{
    m_model = new QStringListModel(this);
    m_listView->setModel(m_model);
    // The view as parent does two jobs: it deletes the delegate, which setItemDelegate does not,
    // and it lets the delegate find the viewport for its tip.
    m_listView->setItemDelegate(new CRandomNameDelegate(m_listView));
    m_listView->setViewMode(QListView::IconMode);
    m_listView->setResizeMode(QListView::Adjust);
    // Has to follow the icon mode, whose default lets the user drag items about.
    m_listView->setMovement(QListView::Static);
    m_listView->setSpacing(kListSpacing);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hiding the bars does not stop scrolling: names below the edge can still be reached with the
    // wheel or the keys.
    m_listView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A string list model reports its items as editable, so without this a double click would open
    // an editor on a name.
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setFrameShape(QFrame::NoFrame);
}

void Widget_RandomName::connectControls()
{
    connect(m_titleBar, &CBaseTitleBar::sig_close, this, &QWidget::close);
    // The signal is sent for clicks, not for setChecked, and also when the checked category is
    // clicked again, which empties the field and draws a fresh list.
    connect(m_categories, &QButtonGroup::idClicked, this, &Widget_RandomName::switchCategory);
    // The lambda holds its own copy of the group, that is, of its two pointers, so it does not
    // depend on the loop variable.
    for (const Group &group : qAsConst(m_groups))
        connect(group.header, &QPushButton::clicked, this, [this, group] { toggleGroup(group); });
    connect(m_confirm, &QPushButton::clicked, this, &Widget_RandomName::generate);
    connect(m_single, &QPushButton::clicked, this,
            [this] { drawFamilyName(kOneCharacterSurname, "Single--------"); });
    connect(m_double, &QPushButton::clicked, this, [this] { drawFamilyName(kCompoundSurname, "Double--------"); });
    connect(m_surname, &QPushButton::clicked, this, &Widget_RandomName::drawSurname);
    // The arrows are picture files chosen by theme and have to be loaded again when it changes;
    // the names in the list pick up their colours as they are painted.
    connect(m_windows, &CUiManager::sig_changeSkin, this, &Widget_RandomName::updateHeaderIcons);
}

// The click has flipped the header's checked state already: the list follows it.
void Widget_RandomName::toggleGroup(const Group &group)
{
    // The list flips from its own state, and the header is then set to match it, whatever the
    // click did to the check mark. isVisible() is also false inside a hidden window, but a click
    // can only come from one that is shown.
    group.list->setVisible(group.list->isHidden());
    group.header->setChecked(group.list->isVisible());
    updateHeaderIcons();
}

void Widget_RandomName::updateHeaderIcons()
{
    const QString folder = skinFolder(m_qss->currentStyle());
    for (const Group &group : qAsConst(m_groups)) {
        // A theme without pictures gets an empty icon, which also removes the arrow left by the
        // theme before it.
        if (folder.isEmpty()) {
            group.header->setIcon(QIcon());
            continue;
        }
        const QString picture = group.header->isChecked() ? QStringLiteral("arrow_down") : QStringLiteral("arrow_left");
        group.header->setIcon(QIcon(QStringLiteral(":/res/skin/%1/creation/%2.png").arg(folder, picture)));
    }
}

// Resets the form to a common state, with the field empty and shown and all the condition rows
// hidden, and then shows what the category needs. Going from Chinese persons to Chinese places,
// for example, hides the surname, length and sex rows and shows the single draw button, now
// labelled for suffixes. Clearing the field first keeps a typed surname from being used as a
// suffix.
void Widget_RandomName::switchCategory(int category)
{
    m_lineEdit->clear();
    m_lineEdit->show();
    for (QWidget *row : {m_family, m_number, m_sex, m_condition})
        row->hide();
    m_labelName->setText(tr("Family"));
    if (category == kChinesePersons) {
        for (QWidget *row : {m_family, m_number, m_sex})
            row->show();
    } else if (category == kWesternPersons || category == kJapanesePersons) {
        m_condition->show();
        m_sex->show();
        m_surname->setText(tr("RandomSurname"));
    } else if (category == kChinesePlaces || category == kWesternPlaces) {
        m_condition->show();
        m_surname->setText(tr("RandomSuffix"));
        m_labelName->setText(tr("Toponym Suffix"));
    } else {
        // Fantasy places and the techniques land here. Their labels are only marked for
        // translation in the table, so tr() looks them up now.
        m_labelName->setText(tr(kNoTextLabels.value(category, "")));
        m_lineEdit->hide();
    }
    // Must be set before generate, which reads the category from the member.
    m_category = category;
    generate();
}

// Draws a full list for the current category and conditions. For Western persons with the male
// button checked, the job manager gets flag 4, sex 1, surname kind 3, length 3, a count of 20 and
// the text of the field.
void Widget_RandomName::generate()
{
    QStringList names;
    const int flag = kCategoryFlag.value(m_category);
    if (isPerson(m_category)) {
        const int sex = m_man->isChecked() ? kMale : kFemale;
        // The length row is hidden for other nationalities but keeps its last choice. Without this
        // test, "one character" picked for Chinese names would still apply after a switch to
        // Japanese ones.
        const int length = m_category == kChinesePersons ? m_lengths->checkedId() : kAnyLength;
        m_jobs->randomGivenNames(flag, sex, kEverySurnameKind, length, names, kNameCount, m_lineEdit->text());
    } else if (isPlace(m_category)) {
        // The field's text is passed along as the suffix. For fantasy places it is empty, since
        // switchCategory has cleared and hidden the field.
        m_jobs->randomTechniqueNames(flag, names, kNameCount, m_lineEdit->text());
    } else {
        m_jobs->randomPlaceNames(flag, names, kNameCount);
    }
    // Replaces the whole list and resets the model, so the selection goes too; when no names came
    // back the list is left empty.
    m_model->setStringList(names);
}

// One surname of the person's nationality, or one suffix of the place's.
void Widget_RandomName::drawSurname()
{
    // Stays empty in the categories neither branch covers, whose form hides this button;
    // putFirstName then leaves the field alone. For Japanese persons the call asks for one surname
    // with flag 2.
    QStringList names;
    if (m_category == kWesternPersons || m_category == kJapanesePersons)
        m_jobs->randomSurnames(kCategoryFlag.value(m_category), kEverySurnameKind, names, 1);
    else if (m_category == kChinesePlaces || m_category == kWesternPlaces)
        m_jobs->randomTechniqueWords(kCategoryFlag.value(m_category), names, 1);
    qInfo() << "All--------" << names;
    putFirstName(names);
}

void Widget_RandomName::drawFamilyName(int kind, const char *marker)
{
    // Unlike drawSurname, this empties the field first, so a draw that yields nothing leaves no
    // old surname behind. The nationality is fixed because the two buttons are shown only for
    // Chinese persons. The marker goes only into the log.
    m_lineEdit->clear();
    QStringList names;
    m_jobs->randomSurnames(kChinese, kind, names, 1);
    qInfo() << marker << names;
    putFirstName(names);
}

void Widget_RandomName::putFirstName(const QStringList &names)
{
    // first() must not be called on an empty list, so an empty draw leaves the field as the caller
    // had it.
    if (!names.isEmpty())
        m_lineEdit->setText(names.first());
}
