/*
 * Builds a borderless find and replace window and reports what the user does through one signal
 * that carries an action code and a text. Typing in the search field, the two arrow buttons, the
 * two replace buttons and the title bar's close all end in sig_sreach_btn. The constructor first
 * creates the widgets, then dresses, scales and connects them. Closing informs the listener before
 * the fields are emptied, so the next showing starts blank.
 */
#include "ui/creation/dialog_search.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cframedform.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"

namespace {
constexpr double kShadowBlur = 15.0;
constexpr int kTitleHeight = 46;
constexpr int kFieldWidth = 260;
constexpr int kFieldHeight = 32;
constexpr int kButtonHeight = 28;
}

Dialog_Search::Dialog_Search(QWidget *parent)
    : QDialog(parent)
{
    // Comes first because the lines below use the widget pointers it sets.
    buildForm();
    // The window itself is see-through and has no system frame, so what the user sees is
    // m_background and its contents.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_background->setObjectName(QStringLiteral("CommonWidgetBg"));
    m_titleBar->setTitle(tr("Search/Replace"));
    m_search->setPlaceholderText(tr("Please enter your search"));
    m_replace->setPlaceholderText(tr("Please enter a replacement"));
    m_search->setFocusPolicy(Qt::StrongFocus);
    m_search->setFocus(Qt::OtherFocusReason);
    CWindowFrame::attach(m_background, kShadowBlur);
    // buildForm() sets plain, unscaled sizes, so scaling waits until the whole form exists.
    DPIAdapter::instance()->scaleWidget(this);
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    // Without a system frame there is no native title bar to drag, so the helper is told to allow
    // moving. Resizing stays off to match the fixed size.
    frameless->setMovable(true);
    frameless->setResizable(false);

    // textEdited reports only the user's typing. With textChanged, the clear() in onClose() would
    // send one more search after the close message. Emptying the field by hand does send a search
    // with empty text.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) { emit sig_sreach_btn(Sreach_Search, text); });
    connect(m_left, &QPushButton::clicked, this, [this] { emit sig_sreach_btn(Sreach_Previous, QStringLiteral("2")); });
    connect(m_right, &QPushButton::clicked, this, [this] { emit sig_sreach_btn(Sreach_Next, QStringLiteral("3")); });
    // The replacement is read at the moment of the click; typing in its field sends nothing.
    connect(m_replaceCurrent, &QPushButton::clicked, this,
            [this] { emit sig_sreach_btn(Sreach_ReplaceCurrent, m_replace->text()); });
    connect(m_replaceAll, &QPushButton::clicked, this,
            [this] { emit sig_sreach_btn(Sreach_ReplaceAll, m_replace->text()); });
    connect(m_titleBar, &CBaseTitleBar::sig_close, this, &Dialog_Search::onClose);
}

Dialog_Search::~Dialog_Search() = default;

void Dialog_Search::onClose()
{
    // Sent before the fields are cleared, so a directly connected slot can still read both texts
    // through searchEdit() and replaceEdit().
    emit sig_sreach_btn(Sreach_Close);
    m_search->clear();
    m_replace->clear();
    close();
}

void Dialog_Search::buildForm()
{
    setObjectName(QStringLiteral("Dialog_Search"));
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(380, 280);
    CFramedForm form(this, QStringLiteral("Dialog_Search_Bg"));
    m_background = form.background();
    auto *column = form.column();
    m_titleBar = form.addTitleBar(kTitleHeight);
    auto *content = new QWidget(m_background);
    content->setObjectName(QStringLiteral("widgetContent"));
    column->addWidget(content);

    auto *main = new QVBoxLayout(content);
    main->setObjectName(QStringLiteral("layoutMain"));
    main->setSpacing(20);
    main->setContentsMargins(0, 40, 0, 0);
    auto *fields = new QVBoxLayout;
    fields->setObjectName(QStringLiteral("layoutLineEdit"));
    fields->setSpacing(20);
    fields->setAlignment(Qt::AlignHCenter);
    m_search = new QLineEdit(content);
    m_search->setObjectName(QStringLiteral("lineEditSearch"));
    m_replace = new QLineEdit(content);
    m_replace->setObjectName(QStringLiteral("lineEditReplace"));
    for (QLineEdit *field : {m_search, m_replace}) {
        field->setFixedSize(kFieldWidth, kFieldHeight);
        fields->addWidget(field, 0, Qt::AlignHCenter);
    }
    main->addLayout(fields);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("layoutBtns"));
    buttons->setSpacing(12);
    buttons->addStretch();
    m_left = addButton("btnLeft", QString(), 32);
    m_right = addButton("btnRight", QString(), 32);
    m_replaceCurrent = addButton("btnReplaceCur", QStringLiteral("替换当前"), 76);
    m_replaceAll = addButton("btnReplaceAll", QStringLiteral("替换全部"), 76);
    for (QPushButton *button : {m_left, m_right, m_replaceCurrent, m_replaceAll})
        buttons->addWidget(button);
    buttons->addStretch();
    // addButton() gives the buttons the dialog as parent; joining the layout of the content widget
    // moves them under that widget.
    main->addLayout(buttons);
    main->addStretch();
}

QPushButton *Dialog_Search::addButton(const char *name, const QString &text, int width)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(width, kButtonHeight);
    // Push buttons in a QDialog are auto-default unless told otherwise, and pressing Enter in a
    // line edit would then click one of them. Here Enter must not trigger a step or a replacement.
    button->setAutoDefault(false);
    return button;
}
