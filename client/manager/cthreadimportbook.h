#ifndef CTHREADIMPORTBOOK_H
#define CTHREADIMPORTBOOK_H

#include <QString>
#include <QThread>

// Reads, decodes and splits one text file for the book job manager; the
// book itself is written on the GUI thread.
class CThreadImportBook : public QThread
{
    Q_OBJECT
public:
    explicit CThreadImportBook(const QString &path);

protected:
    void run() override;

private:
    QString m_path;
};

#endif
