/*
 * Creates speech engines through a factory kept in one function-local static, with CQtSpeechEngine
 * as the choice while that factory is empty.
 */
#include "platform/cspeechengine.h"

#include "platform/cqtspeechengine.h"

namespace {
CSpeechEngine::Factory &replacement()
{
    static CSpeechEngine::Factory factory;
    return factory;
}
}

CSpeechEngine::CSpeechEngine(QObject *parent)
    : QObject(parent)
{
}

CSpeechEngine::~CSpeechEngine() = default;

CSpeechEngine *CSpeechEngine::create(QObject *parent)
{
    if (replacement())
        return replacement()(parent);
    return new CQtSpeechEngine(QString(), parent);
}

void CSpeechEngine::setFactory(const Factory &factory)
{
    replacement() = factory;
}
