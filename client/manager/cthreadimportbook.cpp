/*
 * Runs one book import on a thread of its own.
 */
#include "manager/cthreadimportbook.h"

#include "manager/cbookjobmanager.h"

CThreadImportBook::CThreadImportBook(const QString &path)
    : m_path(path)
{
}

void CThreadImportBook::run()
{
    CBookJobManager::instance()->books_import(m_path);
}
