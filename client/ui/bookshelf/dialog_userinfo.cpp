/*
 * Shows the signed-in author's record and sends back a changed name, gender or head picture. The
 * shared record in CPublicManager is both the source of the form and the reference for detecting
 * changes. A cropped picture is only a preview in m_picked until confirm writes it to the record
 * and marks it in m_pendingUpload. Name and gender are sent at once, while the picture's address
 * follows from onUploadResult, usually with the dialog closed, so the object has to outlive its
 * closing to finish the job.
 */
#include "ui/bookshelf/dialog_userinfo.h"

#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "common/records.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "manager/cuserjobmanager.h"
#include "remote/apirecords_author.h"
#include "remote/corvanehttp.h"
#include "ui/bookshelf/dialog_createbook.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cframedform.h"
#include "ui/common/crzheadlabel.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/imageclipdlg.h"
#include "ui/common/ncframelesshelper.h"

namespace {
constexpr int kClipHead = 1;
constexpr int kNameLength = 11;
constexpr int kTipsMs = 1000;
constexpr int kCaptionWidth = 78;
const QString kDefaultHead = QStringLiteral(":/res/skin/light/left/icon_head_def.svg");

// The order of the tests matters: dark is tested as a bit mask, so any style sharing a bit with it
// gets the dark icon unless it equals one of the three styles tested before. A style that matches
// nothing gives an empty path.
QString openHeadIcon(int style)
{
    if (style == STYLE_LIGHT || style == STYLE_KRAFT || style == STYLE_CUSTOM)
        return QStringLiteral(":/res/skin/light/left/icon_open_head.png");
    if (style & STYLE_DARK)
        return QStringLiteral(":/res/skin/dark/left/icon_open_head.png");
    if (style == STYLE_GREEN)
        return QStringLiteral(":/res/skin/green/left/icon_open_head.png");
    return QString();
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("labelCaption"));
    // The same width for each caption makes the fields start in one column, at 50 + 78 = 128 from
    // the left edge of the rows.
    label->setFixedWidth(kCaptionWidth);
    return label;
}

// Returns the shared record itself, not a copy: what is written through it is seen by all who read
// authorInfo.
TS_Author_Info &author()
{
    return CPublicManager::instance()->authorInfo;
}
}

Dialog_UserInfo::Dialog_UserInfo(QWidget *parent)
    : QDialog(parent)
    , m_http(COrvaneHttp::instance())
{
    buildForm();
    setAttribute(Qt::WA_TranslucentBackground);
    DPIAdapter::instance()->scaleWidget(m_background);
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
    CWindowFrame::attach(m_background, 15.0);
    m_background->setObjectName(QStringLiteral("CommonWidgetBg"));
    m_titleBar->setTitle(tr("UserInfo"));
    m_name->setMaxLength(kNameLength);
    wire();
    // Comes after buildForm and wire, since it fills the widgets and sets the first state of the
    // confirm button.
    initData();
}

Dialog_UserInfo::~Dialog_UserInfo() = default;

void Dialog_UserInfo::buildForm()
{
    setObjectName(QStringLiteral("Dialog_UserInfo"));
    setFixedSize(380, 486);
    CFramedForm form(this, QStringLiteral("Dialog_UserInfo_Bg"));
    m_background = form.background();
    auto *layoutMain = form.column();
    m_titleBar = form.addTitleBar(46);
    layoutMain->addWidget(buildRows(m_background), 1);

    auto *layoutBtn = new QHBoxLayout;
    layoutBtn->setObjectName(QStringLiteral("layoutBtn"));
    layoutBtn->setContentsMargins(0, 0, 0, 30);
    layoutBtn->setSpacing(20);
    m_confirm = CFramedForm::dialogButton(QStringLiteral("btnConfirm"), QStringLiteral("确认"), m_background);
    m_cancel = CFramedForm::dialogButton(QStringLiteral("btnCancel"), QStringLiteral("取消"), m_background);
    layoutBtn->addStretch();
    layoutBtn->addWidget(m_confirm);
    layoutBtn->addWidget(m_cancel);
    layoutBtn->addStretch();
    layoutMain->addLayout(layoutBtn);
}

QWidget *Dialog_UserInfo::buildRows(QWidget *parent)
{
    auto *rows = new QWidget(parent);
    rows->setObjectName(QStringLiteral("widgetContent"));
    auto *layout = new QVBoxLayout(rows);
    layout->setContentsMargins(50, 30, 30, 20);
    layout->setSpacing(24);
    auto addRow = [&](const QString &text, QWidget *field) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(caption(text, rows));
        row->addWidget(field);
        row->addStretch();
        layout->addLayout(row);
        return row;
    };
    m_head = new CRzHeadLabel(rows);
    m_head->setObjectName(QStringLiteral("labelHeadImg"));
    m_head->setFixedSize(80, 80);
    addRow(QStringLiteral("头像"), m_head);
    m_id = new QLabel(rows);
    m_id->setObjectName(QStringLiteral("label_Id"));
    addRow(QStringLiteral("ID"), m_id);
    m_name = new QLineEdit(rows);
    m_name->setObjectName(QStringLiteral("lineEditName"));
    m_name->setFixedSize(160, 28);
    m_name->setPlaceholderText(QStringLiteral("请输入昵称"));
    addRow(QStringLiteral("昵称"), m_name);

    auto *radios = new QWidget(rows);
    auto *layoutRadio = new QHBoxLayout(radios);
    layoutRadio->setObjectName(QStringLiteral("layoutRadio"));
    layoutRadio->setContentsMargins(0, 0, 0, 0);
    layoutRadio->setSpacing(30);
    m_male = new QRadioButton(QStringLiteral("男"), radios);
    m_male->setObjectName(QStringLiteral("radioButtonM"));
    m_female = new QRadioButton(QStringLiteral("女"), radios);
    m_female->setObjectName(QStringLiteral("radioButtonW"));
    m_group = new QButtonGroup(this);
    m_group->setObjectName(QStringLiteral("buttonGroup"));
    m_group->setExclusive(true);
    m_group->addButton(m_male, 0);
    m_group->addButton(m_female, 1);
    for (QRadioButton *button : {m_male, m_female}) {
        button->setCursor(Qt::PointingHandCursor);
        layoutRadio->addWidget(button);
    }
    addRow(QStringLiteral("性别"), radios);
    layout->addStretch();
    return rows;
}

void Dialog_UserInfo::wire()
{
    connect(m_head, &CRzHeadLabel::sigPath, this, &Dialog_UserInfo::onPathChosen);
    connect(m_titleBar, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &Dialog_UserInfo::confirm);
    // textEdited reports typing only, not setText, so initData has to set the button's state
    // itself.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) { m_confirm->setEnabled(!text.isEmpty()); });
    connect(m_http, &COrvaneHttp::uploadFileResult, this, &Dialog_UserInfo::onUploadResult);
}

// Folds each value but "M" and "F" into "O". An empty stored gender and a form with neither button
// checked thus compare equal and do not count as a change.
QString Dialog_UserInfo::genderValue(const QString &stored)
{
    if (stored == QLatin1String("M") || stored == QLatin1String("F"))
        return stored;
    return QStringLiteral("O");
}

// A picture cropped but not confirmed is dropped: the form shows what the
// record holds, so a later confirm never sends values the author abandoned.
void Dialog_UserInfo::initData()
{
    const TS_Author_Info &record = author();
    m_picked.clear();
    m_id->setText(QString::number(record.uid));
    m_name->setText(record.authorName);
    m_confirm->setEnabled(!record.authorName.isEmpty());
    const QString gender = genderValue(record.sex);
    // An exclusive group does not let its checked button be unchecked. Lifting the rule for a
    // moment lets both be cleared for the gender "O", even if one was checked before.
    m_group->setExclusive(false);
    m_male->setChecked(gender == QLatin1String("M"));
    m_female->setChecked(gender == QLatin1String("F"));
    m_group->setExclusive(true);
    loadHeadImg(record.localHeadImg);
}

// Tries up to three sources in turn: the given file, the avatar path from the job manager if the
// record has an address, and the built-in picture. A QPixmap is null for an empty path, a missing
// file or an unreadable one, so each of these moves on to the next source.
void Dialog_UserInfo::loadHeadImg(const QString &path)
{
    m_shown = path;
    if (QPixmap(m_shown).isNull() && !author().headImgUrl.isEmpty())
        m_shown = CUserJobManager::instance()->avatarPath(true);
    if (QPixmap(m_shown).isNull())
        m_shown = kDefaultHead;
    qDebug() << "userHead" << m_shown;
    m_head->setPixmap(QPixmap(m_shown));
    m_head->setModifyImage(openHeadIcon(CQssManager::instance()->currentStyle()));
}

void Dialog_UserInfo::onPathChosen(const QString &path)
{
    if (path.isEmpty())
        return;
    // The crop dialog opens from a timer, after the signal's handler has returned; the timer's
    // context drops the call if this dialog is gone by then.
    QTimer::singleShot(100, this, [this, path] { usePicture(path); });
}

void Dialog_UserInfo::usePicture(const QString &path)
{
    if (!m_clip)
        m_clip = new ImageClipDlg(this, kClipHead);
    const QString clipped = Dialog_CreateBook::cropCover(m_clip, path);
    // A rejected crop changes nothing: the picture shown and an earlier pick both stay.
    if (clipped.isEmpty())
        return;
    loadHeadImg(clipped);
    // Only remembered here. The record stays as it was until confirm, so a cancel leaves it
    // untouched.
    m_picked = clipped;
}

QString Dialog_UserInfo::checkedGender() const
{
    if (m_male->isChecked())
        return QStringLiteral("M");
    if (m_female->isChecked())
        return QStringLiteral("F");
    return QStringLiteral("O");
}

void Dialog_UserInfo::confirm()
{
    TS_Author_Info &record = author();
    // After a first confirm the pick equals the record's path, so confirming again does not treat
    // it as a new picture.
    if (!m_picked.isEmpty() && m_picked != record.localHeadImg) {
        record.localHeadImg = m_picked;
        CUiManager::instance()->loadUserHeadImg(m_picked);
        m_pendingUpload = m_picked;
    }
    // Also true for a picture left over from a failed upload. Say A is confirmed and its upload
    // fails: the record already holds A, but m_pendingUpload still does too, so the next confirm
    // uploads it again.
    const bool uploading = !m_pendingUpload.isEmpty();
    if (uploading)
        m_uploadTicket = m_http->uploadFile(m_pendingUpload, COrvaneHttp::kUploadHeadImage);
    const QString gender = checkedGender();
    const bool profileChanged = m_name->text() != record.authorName || gender != genderValue(record.sex);
    if (!profileChanged && !uploading) {
        // With nothing to save the dialog ends as rejected, so Accepted means that a profile was
        // sent or an upload started.
        reject();
        return;
    }
    // When the name and the picture both changed, this request still carries the old picture
    // address; the upload's answer sends a second one with the new address.
    if (profileChanged)
        sendProfile(m_name->text(), gender);
    CUiManager::instance()->showSuccessTips(tr("User modified successfully"), kTipsMs);
    accept();
}

void Dialog_UserInfo::sendProfile(const QString &name, const QString &gender)
{
    TC_Author_Update request;
    request.authorName = name;
    // The request carries the name, gender and picture address together, so a change of name alone
    // repeats the stored address.
    request.headImg = author().headImgUrl;
    request.sex = gender;
    request.updateTime = int(serverNow());
    TS_Author_Update reply;
    CJobManager::instance()->author_update(request, reply);
}

// The answer comes after the dialog closed; the record then holds the
// confirmed name and gender, which go along with the new address.
void Dialog_UserInfo::onUploadResult(bool result, int type, const QString &url, int ticket)
{
    // An answer counts only if it is for a head picture, belongs to the last upload and something
    // is still pending.
    if (type != COrvaneHttp::kUploadHeadImage || ticket != m_uploadTicket || m_pendingUpload.isEmpty())
        return;
    qDebug() << "upload_user_via" << type << url;
    if (!result) {
        qDebug() << "upload_user_via error";
        CUiManager::instance()->showErrorTips(tr("The head image could not be uploaded; confirm again to retry"),
                                              kTipsMs);
        // m_pendingUpload is kept on purpose of a retry: the next confirm finds it and uploads the
        // same file.
        return;
    }
    // Cleared only on success, so a later confirm does not upload the picture again.
    m_pendingUpload.clear();
    // Has to be stored before sendProfile, which takes the address from the record.
    author().headImgUrl = url;
    sendProfile(author().authorName, genderValue(author().sex));
}
