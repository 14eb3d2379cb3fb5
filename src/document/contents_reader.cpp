// SPDX-License-Identifier: MIT
#include "document/contents_reader.h"

#include "document/language_set.h"

namespace tallywick {

ContentsReader::ContentsReader(const LanguageSet *document, QObject *parent)
    : QObject(parent)
    , m_document(document)
{
    if (!document)
        return;
    // Direct: the change waits on this thread until the work has returned.
    connect(document, &LanguageSet::aboutToChange, this, &ContentsReader::stop, Qt::DirectConnection);
    connect(document, &LanguageSet::aboutToReplace, this, &ContentsReader::stop, Qt::DirectConnection);
}

ContentsReader::~ContentsReader()
{
    stop();
}

quint64 ContentsReader::generationNow() const
{
    return m_document ? m_document->generation() : 0;
}

void ContentsReader::join()
{
    // Joining is what hands the work's results to this thread.
    if (m_thread.joinable())
        m_thread.join();
}

void ContentsReader::start(Work work)
{
    stop();
    m_stop.store(false, std::memory_order_relaxed);
    m_active = true;
    const quint64 run = ++m_run;
    const quint64 generation = generationNow();
    m_thread = std::thread([this, run, generation, work = std::move(work)] {
        if (!work(m_stop))
            return;
        // Posted to this object: dropped with it, and the destructor joins
        // this thread before it goes.
        QMetaObject::invokeMethod(this, [this, run, generation] {
            if (run != m_run || !m_active)
                return;
            join();
            m_active = false;
            if (generation == generationNow())
                emit finished();
        }, Qt::QueuedConnection);
    });
}

void ContentsReader::stop()
{
    m_stop.store(true, std::memory_order_relaxed);
    join();
    ++m_run;
    m_active = false;
}

} // namespace tallywick
