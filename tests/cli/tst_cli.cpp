// lumetra-cli as a script sees it: exit codes, standard output and errors.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestCli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void run_data();
    void run();

private:
    QTemporaryDir dir;
};

void TestCli::run_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input"); // written to input.txt in the working folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("errPart");

    QTest::newRow("help") << QStringList{"--help"} << QByteArray() << 0 << QByteArray() << QByteArray();
    QTest::newRow("version") << QStringList{"--version"} << QByteArray() << 0 << QByteArray("lumetra-cli " LUMETRA_VERSION "\n")
                             << QByteArray();
    QTest::newRow("no arguments") << QStringList{} << QByteArray() << 1 << QByteArray() << QByteArray();
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << QByteArray() << 1 << QByteArray()
                                     << QByteArray("unknown command");
    QTest::newRow("pathdata without a file") << QStringList{"pathdata", "normalize"} << QByteArray() << 1
                                             << QByteArray() << QByteArray("usage:");
    QTest::newRow("normalize")
        << QStringList{"pathdata", "normalize", "input.txt"} << QByteArray("m10 20 h100 v50 h-100 z") << 0
        << QByteArray("M10,20 L110,20 L110,70 L10,70 L10,20 Z\n") << QByteArray();
    QTest::newRow("normalize stops at an arc")
        << QStringList{"pathdata", "normalize", "input.txt"} << QByteArray("M0 0 L5 5 A 1 1 0 0 1 3 3") << 2
        << QByteArray("M0,0 L5,5 \n") << QByteArray("unsupported");
    QTest::newRow("missing file") << QStringList{"pathdata", "normalize", "no-such-file.txt"} << QByteArray() << 2
                                  << QByteArray() << QByteArray("cannot read no-such-file.txt");
}

void TestCli::run()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, errPart);
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("input.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(input);
    file.close();

    QProcess cli;
    cli.setWorkingDirectory(dir.path());
    cli.start(QStringLiteral(LUMETRA_CLI), args);
    QVERIFY(cli.waitForFinished(30000));
    const QByteArray stdOut = cli.readAllStandardOutput(), stdErr = cli.readAllStandardError();
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), exitCode);
    if (!out.isEmpty())
        QCOMPARE(stdOut, out);
    QVERIFY2(stdErr.contains(errPart), stdErr.constData());
    if (exitCode == 0)
        QVERIFY2(stdErr.isEmpty(), stdErr.constData());
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
