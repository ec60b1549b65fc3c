/*
 * Carries out the actions of the settings page: the boss key, the password lock, the backup folder
 * and the account. New values go straight into the store through conf(), and save() hands that
 * same record to the job manager with the user's uid. Turning the lock off takes two steps:
 * onPwdLockClicked() opens the verify dialog and returns, and onVerifyFinished() clears the lock
 * once the dialog closes. Forgetting the lock password and switching the account both end in
 * signOut(), which closes the page before it logs out.
 */
#include "ui/bookshelf/widget_setting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "common/cappsettings.h"
#include "common/helpers.h"
#include "common/lockpassword.h"
#include "db/corvanedb.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_account.h"
#include "ui/common/cbusycursor.h"
#include "ui/common/rzmessagebox.h"
#include "ui/lock/dialog_changelockpwd.h"
#include "ui/login/loginreplytext.h"

namespace {
constexpr int kTipsMs = 1000;
constexpr int kLockOn = PwdLock_Start | PwdLock_Restore | PwdLock_Idle;
constexpr int kFirstLockTime = 30;
// Held in pwdLockPwd while no lock password is set; turning the lock off and forgetting the
// password both write it.
const QString kNoPassword = QStringLiteral("0");

QString chooseWithDialog(QWidget *parent)
{
    return QFileDialog::getExistingDirectory(parent, Widget_Setting::tr("Open Directory"), QStringLiteral("./"),
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

Widget_Setting::FolderChooser &folderChooser()
{
    // Built on first use, so setFolderChooser() may run before any page exists. The reference
    // returned lets it replace the stored function.
    static Widget_Setting::FolderChooser chooser = chooseWithDialog;
    return chooser;
}

// The modifier words of a key text, always in the order Ctrl, Shift, Alt.
QString modifierText(Qt::KeyboardModifiers modifiers)
{
    QString text;
    if (modifiers & Qt::ControlModifier)
        text += QStringLiteral("Ctrl+");
    if (modifiers & Qt::ShiftModifier)
        text += QStringLiteral("Shift+");
    if (modifiers & Qt::AltModifier)
        text += QStringLiteral("Alt+");
    return text;
}

// Tells a lone modifier from a complete combination: pressing Ctrl by itself also arrives as a key
// press, with Key_Control as its key.
bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt;
}

// The lock password's stored form, made under the wait cursor: a digest
// takes more than half a second.
QString storedLockPassword(const QString &password)
{
    // Destroyed only after the digest for the return value is made, so the wait cursor covers the
    // whole computation.
    const CBusyCursor busy;
    return hashLockPassword(password);
}

// The desktop's trash made ready. Without the data folder Qt files the
// "trashed" file under the working directory and still reports success;
// with an info folder it cannot write to, Qt tries new names for ever.
bool trashReady()
{
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    for (const QString &part : {QStringLiteral("/files"), QStringLiteral("/info")}) {
        const QString path = trash + part;
        // The result can be ignored: the check below catches a folder that could not be made as
        // well as a read-only one.
        QDir().mkpath(path);
        const QFileInfo folder(path);
        if (!folder.isDir() || !folder.isWritable())
            return false;
    }
    return true;
}
}

void Widget_Setting::setFolderChooser(const FolderChooser &chooser)
{
    // An empty function brings the standard folder dialog back, so the stored chooser is never
    // empty when changeBackupDir() calls it.
    folderChooser() = chooser ? chooser : FolderChooser(chooseWithDialog);
}

T_SystemConf &Widget_Setting::conf() const
{
    return m_store->userConf.system;
}

// A save that fails (nobody signed in) leaves the value in the store.
void Widget_Setting::save()
{
    m_jobs->setSystemConf(&conf(), m_store->userConf.uid);
}

void Widget_Setting::showEvent(QShowEvent *event)
{
    // The writing window switches the typing sounds too.
    m_audio->setChecked(conf().isSound != 0);
    QDialog::showEvent(event);
}

// ---- Boss key

bool Widget_Setting::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the event from the line edit; what captureBossKey() declines goes on to
    // the normal handling.
    if (watched == m_bossKey && captureBossKey(event))
        return true;
    return QDialog::eventFilter(watched, event);
}

// The field takes no typed text: it shows the key combination pressed, and
// a release applies a complete one.
bool Widget_Setting::captureBossKey(QEvent *event)
{
    if (event->type() == QEvent::InputMethod)
        return true;
    if (event->type() == QEvent::KeyRelease) {
        // Only the first release after a complete combination applies it. With Ctrl+Shift+K held,
        // the releases of the other two keys find the flag cleared and do nothing.
        if (m_keyCaptured)
            applyBossKey(m_keyText);
        m_keyCaptured = false;
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Each press starts from nothing, so a plain key pressed after a combination drops it before a
    // release can apply it.
    m_keyCaptured = false;
    m_keyText.clear();
    const Qt::KeyboardModifiers modifiers = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (!modifiers)
        return true;
    m_keyText = modifierText(modifiers);
    if (isModifierKey(key->key()))
        return true;
    // PortableText gives key names that do not depend on the locale, which the text comparison
    // with the reserved shortcuts needs. Ctrl, Shift and K become "Ctrl+Shift+K".
    m_keyText += QKeySequence(key->key()).toString(QKeySequence::PortableText);
    if (reservedShortcuts().contains(m_keyText)) {
        m_keyError->setText(tr("Shortcut key conflict"));
        return true;
    }
    m_keyCaptured = true;
    return true;
}

void Widget_Setting::applyBossKey(const QString &keys)
{
    // When the key is refused, hideKey keeps its former value although the field is emptied.
    if (!m_ui->setBoosKey(keys)) {
        m_bossKey->clear();
        m_keyError->setText(tr("Shortcut key conflict"));
        return;
    }
    m_bossKey->setText(keys);
    m_keyError->clear();
    conf().hideKey = keys;
}

// ---- Password lock

void Widget_Setting::enableLockControls(bool on)
{
    // The casts give the braced list a single element type; a range-based for cannot deduce one
    // from pointers to different widget classes.
    for (QWidget *widget : {static_cast<QWidget *>(m_lockOnTray), static_cast<QWidget *>(m_lockOnIdle),
                            static_cast<QWidget *>(m_changeLockPwd), static_cast<QWidget *>(m_forgotLockPwd)})
        widget->setEnabled(on);
    // The time also depends on the idle box, so a caller that changes that box has to do it before
    // calling this.
    m_lockTime->setEnabled(on && m_lockOnIdle->isChecked());
}

void Widget_Setting::setLockBit(int bit, bool on)
{
    // The other bits stay as they are: clearing PwdLock_Idle from kLockOn leaves PwdLock_Start and
    // PwdLock_Restore set.
    if (on)
        conf().pwdLockType |= bit;
    else
        conf().pwdLockType &= ~bit;
    save();
}

// The click has already changed the box when this runs, so every way of giving up has to put it
// back.
void Widget_Setting::onPwdLockClicked(bool checked)
{
    if (!checked) {
        // The dialog is made once and reused, so its finished signal is connected only once and
        // the inputs of the last attempt must be cleared. Unlike exec() below, open() returns at
        // once.
        if (!m_verifyDialog) {
            m_verifyDialog = new Dialog_ChangeLockPwd(Dialog_ChangeLockPwd::kVerify, this);
            connect(m_verifyDialog, &QDialog::finished, this, &Widget_Setting::onVerifyFinished);
        }
        m_verifyDialog->clearInputs();
        m_verifyDialog->open();
        return;
    }
    Dialog_ChangeLockPwd dialog(Dialog_ChangeLockPwd::kCreate, this);
    if (dialog.exec() != QDialog::Accepted) {
        m_pwdLock->setChecked(false);
        return;
    }
    const QString stored = storedLockPassword(dialog.newPassword());
    // Without a digest there is nothing safe to keep: the lock stays off.
    if (stored.isEmpty()) {
        m_pwdLock->setChecked(false);
        m_ui->showErrorTips(tr("The password lock could not be set"), kTipsMs);
        return;
    }
    conf().pwdLockPwd = stored;
    conf().pwdLockTime = kFirstLockTime;
    conf().pwdLockType = kLockOn;
    m_lockOnIdle->setChecked(true);
    m_lockOnTray->setChecked(true);
    // Selecting the first entry must not be taken for a choice by the user, as the time is already
    // set above. The blocker lasts until the method returns.
    const QSignalBlocker quiet(m_lockTime);
    m_lockTime->setCurrentIndex(0);
    enableLockControls(true);
    save();
}

void Widget_Setting::onVerifyFinished(int result)
{
    // A cancelled check leaves the stored lock untouched, so only the box has to go back to
    // checked.
    if (result == QDialog::Rejected) {
        m_pwdLock->setChecked(true);
        return;
    }
    conf().pwdLockPwd = kNoPassword;
    conf().pwdLockTime = 0;
    conf().pwdLockType = 0;
    enableLockControls(false);
    m_lockTime->setEnabled(false);
    save();
}

void Widget_Setting::changeLockPassword()
{
    Dialog_ChangeLockPwd dialog(Dialog_ChangeLockPwd::kChange, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString stored = storedLockPassword(dialog.newPassword());
    // Without a digest the former password stays in force. On success only the password changes;
    // lock type and time are kept.
    if (stored.isEmpty()) {
        m_ui->showErrorTips(tr("The password lock could not be changed"), kTipsMs);
        return;
    }
    conf().pwdLockPwd = stored;
    save();
    m_ui->showSuccessTips(tr("Changed password lock password successfully"), kTipsMs);
}

void Widget_Setting::forgetLockPassword()
{
    const int answer = RzMessageBox::warning(this, tr("Forget Password"), tr("log out of your account, reset the password."),
                                             tr("Ok"), tr("Cancel"), 0);
    if (answer != 0)
        return;
    conf().pwdLockPwd = kNoPassword;
    conf().pwdLockType = 0;
    conf().pwdLockTime = 0;
    signOut();
}

// The sign-out takes the bookshelf and this page with it, so it runs once
// the page has closed and the click that opened it has returned.
void Widget_Setting::signOut()
{
    reject();
    // Copied to locals because the page may be gone when the timer fires. Passing ui as the
    // context drops the call if the manager is destroyed first.
    CJobManager *jobs = m_jobs;
    CUiManager *ui = m_ui;
    QTimer::singleShot(0, ui, [jobs, ui] {
        jobs->logout();
        ui->showLoginWindow();
    });
}

// ---- Backups

void Widget_Setting::changeBackupDir()
{
    const QString folder = folderChooser()(this);
    if (folder.isEmpty())
        return;
    m_backupFolder->setText(folder);
    // Shows the start of a path too long for the field rather than its end.
    m_backupFolder->setCursorPosition(0);
    CAppSettings().setBackupFolder(folder);
}

void Widget_Setting::openBackupDir()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_backupFolder->text()));
}

qint64 Widget_Setting::folderSize(const QString &folder)
{
    qint64 size = 0;
    // Counts hidden and system files at every depth but leaves symbolic links out, so data outside
    // the folder is not added. Files of 1000 and 24 bytes give 1024.
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        size += files.fileInfo().size();
    }
    return size;
}

QStringList Widget_Setting::trashBackups(const QString &folder)
{
    QStringList kept;
    const bool ready = trashReady();
    const QDir dir(folder);
    // The names are collected before the first move, so emptying the folder does not disturb the
    // loop. Subfolders are not searched, though folderSize() counts them.
    const QStringList names = dir.entryList({QStringLiteral("*.db")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &name : names) {
        if (!COrvaneDb::isBackupFileName(name))
            continue;
        // With no usable trash moveToTrash() is not even called, and each backup name goes into
        // the returned list.
        const bool moved = ready && QFile::moveToTrash(dir.filePath(name));
        qDebug() << "backup to trash" << name << moved;
        if (!moved)
            kept << name;
    }
    return kept;
}

void Widget_Setting::clearTempFiles(const QString &folder)
{
    if (QDir(folder).isEmpty())
        return;
    const QStringList kept = trashBackups(folder);
    // Measured after the move, so the label shows what is left: backups that stayed and files that
    // are not backups.
    m_cacheSize->setText(sizeToString(folderSize(folder)));
    if (!kept.isEmpty())
        m_ui->showErrorTips(tr("Not moved to the trash: %1").arg(kept.join(QStringLiteral(", "))), kTipsMs);
}

// ---- Account

void Widget_Setting::changeAccountPassword()
{
    if (m_oldPassword->text().isEmpty()) {
        m_passwordError->setText(tr("Please enter the correct password"));
        return;
    }
    if (m_newPassword->text() != m_newPassword2->text()) {
        m_repeatError->setText(tr("Please enter the same new password twice"));
        return;
    }
    TC_Author_SetNewPwd request;
    request.password = m_oldPassword->text();
    request.newPassword = m_newPassword->text();
    TS_Author_SetNewPwd reply;
    // Has to be taken before the request, since only a QPointer that already exists is cleared
    // when the page is deleted.
    const QPointer<Widget_Setting> alive = this;
    m_jobs->author_setNewPwd(request, reply);
    // A reply that signed the author out took this page with the bookshelf.
    if (!alive)
        return;
    if (reply.head.code == kReplySuccess) {
        m_ui->showSuccessTips(tr("Password changed successfully"), kTipsMs);
        return;
    }
    const QString text = loginReplyText(reply.head);
    qDebug().noquote() << "change password:" << reply.head.code << text;
    m_passwordError->setText(text);
}

void Widget_Setting::switchAccount()
{
    if (m_ui->isLocked()) {
        m_ui->showErrorTips(tr("You cant change your account under the black room"), kTipsMs);
        return;
    }
    signOut();
}
