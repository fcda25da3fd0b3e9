#pragma once

#include <QImage>
#include <QThread>

// The worker that runs the tracing engine's stages off the user-interface
// thread. It holds the image to trace; the engine is loaded from it on the
// caller's thread, and only while no trace runs. The result is read in the
// slot connected to finished().
class STraceThread : public QThread {
    Q_OBJECT
public:
    using QThread::QThread;

    // Loads the engine from image and starts the stages with inherited
    // priority. False, and nothing changes, while a trace is running.
    bool startTrace();

    QImage image;

protected:
    void run() override;
};
