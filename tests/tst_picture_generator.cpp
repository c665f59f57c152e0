// Running the picture generator again gives back the committed tiles and icons.
#include "support/picture_checks.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestPictureGenerator : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameFiles_data();
    void sameFiles();
    void contactSheet();

private:
    QTemporaryDir out_;
};

void TestPictureGenerator::initTestCase()
{
    QVERIFY(out_.isValid());
    QProcess generator;
    generator.setProcessChannelMode(QProcess::ForwardedChannels);
    generator.start(QStringLiteral(BINGO_PICTURE_GENERATOR),
                    {QStringLiteral("--contact-sheet"), out_.filePath(QStringLiteral("sheet.png")), out_.path()});
    QVERIFY(generator.waitForFinished(120000));
    QCOMPARE(generator.exitStatus(), QProcess::NormalExit);
    QCOMPARE(generator.exitCode(), 0);
}

void TestPictureGenerator::sameFiles_data()
{
    QTest::addColumn<QString>("name");
    for (int index = 0; index <= 80; ++index)
        QTest::newRow(qPrintable(QStringLiteral("%1.jpg").arg(index, 2, 10, QLatin1Char('0'))))
            << QStringLiteral("%1.jpg").arg(index, 2, 10, QLatin1Char('0'));
    for (int size : {16, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QStringLiteral("icon %1").arg(size)))
            << QStringLiteral("icons/bingo-caller-%1.png").arg(size);
}

void TestPictureGenerator::sameFiles()
{
    QFETCH(QString, name);

    QFile committed(QDir(QStringLiteral(BINGO_PICTURE_DIR)).filePath(name));
    QFile made(out_.filePath(name));
    QVERIFY2(committed.open(QIODevice::ReadOnly), qPrintable(committed.fileName()));
    QVERIFY2(made.open(QIODevice::ReadOnly), qPrintable(made.fileName()));
    const QByteArray committedBytes = committed.readAll();
    const QByteArray madeBytes = made.readAll();

    // What a person sees first, so a failure says how far apart they are.
    const QImage before = QImage::fromData(committedBytes);
    const QImage after = QImage::fromData(madeBytes);
    QCOMPARE(after.size(), before.size());
    QVERIFY(!after.isNull());
    if (name.endsWith(QLatin1String(".jpg")))
        QCOMPARE(picture_checks::contentBox(after), picture_checks::contentBox(before));
    if (name.endsWith(QLatin1String(".jpg"))) {
        // The tiles are opaque: unhinted outlines and plain libjpeg make them reproducible to the byte.
        QVERIFY2(madeBytes == committedBytes,
                 "the generator no longer reproduces this file: rerun it into src/pictures and commit the result");
        return;
    }
    // The icons blend antialiased edges over transparency, where Qt's raster engine takes a
    // CPU-dependent SIMD path that may round a few edge pixels one level apart on another processor.
    const int worst = picture_checks::largestChannelDifference(after, before);
    QVERIFY2(worst <= 2, qPrintable(QStringLiteral("the generator no longer reproduces this icon (a channel %1 "
                                                   "levels apart): rerun it into src/pictures and commit the result")
                                        .arg(worst)));
}

void TestPictureGenerator::contactSheet()
{
    // Written on request, big enough for nine rows of nine tiles at full size.
    const QImage sheet(out_.filePath(QStringLiteral("sheet.png")));
    QVERIFY(!sheet.isNull());
    QVERIFY(sheet.width() >= 9 * 150 && sheet.height() >= 9 * 150);
}

QTEST_MAIN(TestPictureGenerator)
#include "tst_picture_generator.moc"
