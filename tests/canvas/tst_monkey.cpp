// Thousands of random gestures, commands, context-menu picks and panel
// edits on one drawing: nothing may crash, and the undo history must lead
// back to the saved text of the start and forward again to that of the end.
#include "support/fakecanvas.h"

#include <QDir>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// Every choice comes from the one seeded generator, which is what lets a failing seed be run
// again. Adding, removing or reordering a draw changes what all seeds do from that point on.
class Monkey {
public:
    Monkey(EditingFixture &f, quint32 seed) : f(f), random(seed) {}

    void act()
    {
        // Several cases share one action to weight it: of 12 draws, 3 drag and 2 run a command,
        // while 11 falls to the default and paints.
        switch (random.bounded(12)) {
        // Repeated entries weight the choice in the same way: tool 0 comes up 3 times in 14, tool
        // 1 twice and the others once.
        case 0: f.c.setTool(ToolId(pick({0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}))); break;
        case 1:
        case 2:
        case 3: drag(); break;
        case 4: click(); break;
        case 5: contextMenu(); break;
        case 6:
        case 7: f.c.execute(command()); break;
        case 8: panelEdit(); break;
        case 9: f.c.leftDoubleClick(point()); break;
        case 10: f.c.wheel(point(), random.bounded(2) ? 120 : -120); break;
        default: paint(); break;
        }
    }

private:
    int pick(std::initializer_list<int> choices) { return choices.begin()[random.bounded(int(choices.size()))]; }

    // The upper end is never reached, and high must be greater than low.
    double between(double low, double high) { return low + random.bounded(high - low); }

    // Stays within 800 by 600, the widget size the fixture starts with.
    QPointF point() { return QPointF(random.bounded(800.0), random.bounded(600.0)); }

    Qt::KeyboardModifiers held()
    {
        const Qt::KeyboardModifiers choices[] = {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier,
                                                 Qt::ControlModifier, Qt::AltModifier};
        return choices[random.bounded(5)];
    }

    void drag()
    {
        const Qt::KeyboardModifiers keys = held();
        QPointF at = point();
        // Set before the press and cleared after the release, so the whole gesture sees the same
        // keys and none leak into the next action.
        f.c.setModifiers(keys);
        f.c.leftPress(at);
        // Gives 1 to 5 moves, as the upper bound is excluded. The position is not held inside the
        // widget, so drags may end outside it.
        for (int i = random.bounded(1, 6); i > 0; --i) {
            at += QPointF(between(-60.0, 60.0), between(-60.0, 60.0));
            f.c.move(at);
        }
        f.c.leftRelease(at);
        f.c.setModifiers({});
    }

    void click()
    {
        const QPointF at = point();
        f.c.setModifiers(held());
        f.c.leftPress(at);
        f.c.leftRelease(at);
        f.c.setModifiers({});
    }

    void contextMenu()
    {
        const QPointF at = point();
        f.c.rightPress(at);
        // As in real use, the menu is asked for only when the release reports a click.
        if (!f.c.rightRelease(at))
            return;
        QList<int> ids;
        // Collects the items of submenus along with those of the menu itself, so that both can be
        // picked.
        for (const MenuItem &item : f.c.contextMenuItems(at)) {
            if (item.id != CmdSeparator)
                ids << item.id;
            for (const MenuItem &sub : item.subItems) {
                if (sub.id != CmdSeparator)
                    ids << sub.id;
            }
        }
        if (!ids.isEmpty())
            f.c.execute(ids[random.bounded(int(ids.size()))]);
    }

    // Any command but those that change settings outside the undo
    // history (grid and snapping).
    int command()
    {
        int id;
        do {
            // Draws from 2 to 86 until the id falls outside the grid and snapping range. This
            // relies on those commands having consecutive ids from CmdShowGrid to CmdSnapOff.
            id = random.bounded(2, 87);
        } while (id >= CmdShowGrid && id <= CmdSnapOff);
        return id;
    }

    void panelEdit()
    {
        switch (random.bounded(12)) {
        case 0: f.c.setStrokeWidth(between(0.0, 12.0)); break;
        // Includes -1, so the call is also tried with an index below the first preset.
        case 1: f.c.applyStrokeStylePreset(random.bounded(-1, 14)); break;
        case 2: f.c.setFillPaintKind(PanelPaint(random.bounded(4))); break;
        case 3: f.c.setStrokePaintKind(PanelPaint(random.bounded(4))); break;
        case 4: f.c.setColor(QColor::fromRgb(random.generate())); break;
        case 5: f.c.setShadowEnabled(random.bounded(2)); break;
        case 6: f.c.setShadowParameters(between(0.0, 20.0), between(-5.0, 5.0), between(-5.0, 5.0)); break;
        case 7: f.c.setText(QString::number(random.generate())); break;
        case 8: f.c.setRoundedRectRadius(between(0.0, 40.0)); break;
        case 9: f.c.setColorTarget(ColorTarget(random.bounded(2))); break;
        case 10: f.c.setFillEnabled(random.bounded(2)); break;
        default: {
            // Starts from the values the panels were last given and shifts them, as a user editing
            // the fields would.
            GeometryInfo info = f.panels.info;
            info.changedField = random.bounded(2);
            info.x += float(between(-50.0, 50.0));
            info.y += float(between(-50.0, 50.0));
            info.rotation += float(between(-30.0, 30.0));
            info.width *= float(between(0.5, 1.5));
            f.c.applyGeometryInfo(info);
            break;
        }
        }
    }

    void paint()
    {
        QImage canvas(f.render.size, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        f.c.paintFrame(painter, f.render.widgetRect());
        painter.end();
        // Follows each paint, as the controller expects.
        f.c.afterPaint();
    }

    EditingFixture &f;
    QRandomGenerator random;
};

// On a mismatch, says where the texts part and keeps both for a diff.
void explainMismatch(const QString &actual, const QString &expected, quint32 seed)
{
    if (actual == expected)
        return;
    // Splitting at the closing bracket gives about one tag per piece, which keeps the report short
    // for text with few line breaks.
    const QStringList a = actual.split(QLatin1Char('>')), e = expected.split(QLatin1Char('>'));
    // When one text is only the start of the other, the loop finds nothing to print, but both
    // files are still written.
    for (int i = 0; i < std::min(a.size(), e.size()); ++i) {
        if (a[i] != e[i]) {
            qWarning().noquote() << "first difference:\n  got      " << a[i].left(300) << "\n  expected " << e[i].left(300);
            break;
        }
    }
    for (const auto &[name, text] : {std::pair{"got", actual}, std::pair{"expected", expected}}) {
        QFile file(QDir::temp().filePath(QStringLiteral("monkey-%1-%2.svg").arg(seed).arg(QLatin1String(name))));
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }
}

} // namespace

class TestMonkey : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void undoLeadsBackToTheStart_data();
    void undoLeadsBackToTheStart();
};

void TestMonkey::undoLeadsBackToTheStart_data()
{
    QTest::addColumn<quint32>("seed");
    // CI runs seeds 1 to 4; LUMETRA_MONKEY_SEEDS=first-last runs others for
    // a longer soak (with QTEST_FUNCTION_TIMEOUT raised to match).
    quint32 first = 1, last = 4;
    const QStringList range = qEnvironmentVariable("LUMETRA_MONKEY_SEEDS").split(QLatin1Char('-'));
    // Unset, the variable splits into a single empty piece and the default range stays. A value of
    // 5-20 runs seeds 5 to 20, both included.
    if (range.size() == 2) {
        first = range[0].toUInt();
        last = range[1].toUInt();
    }
    for (quint32 seed = first; seed <= last; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void TestMonkey::undoLeadsBackToTheStart()
{
    QFETCH(quint32, seed);
    EditingFixture f;
    // The shapes go straight into the layer and leave no undo step, so undoing everything ends at
    // this drawing and not at an empty page.
    f.layer()->addRect(QRectF(100, 100, 120, 80));
    f.layer()->addEllipse(QRectF(300, 150, 100, 60))->style.fill.kind = PaintRadial;
    f.layer()->addText(QStringLiteral("Monkey"), QRectF(200, 300, 150, 40));
    f.layer()->addLine({50, 400, 0, 0}, {400, 450, 0, 0});
    f.layer()->addRoundedRect(QRectF(450, 50, 100, 100), 10);
    const QString start = f.text();

    Monkey monkey(f, seed);
    for (int i = 0; i < 1500; ++i)
        monkey.act();
    // Leaves whatever tool the last action had active before the end state is saved and the steps
    // are counted.
    f.c.setTool(ToolSelect);
    const QString end = f.text();
    // Counted before the undo loop empties the stack, as the redo loop below needs the number.
    const int steps = f.doc->undoStack->undoCount();
    while (f.doc->undoStack->canUndo())
        f.c.execute(CmdUndo);
    // Has to come before QCOMPARE, which leaves the function on a mismatch.
    explainMismatch(f.text(), start, seed);
    QCOMPARE(f.text(), start);
    // Redoes exactly as many steps as were undone; one that is lost or recorded twice shows up as
    // a difference in the text.
    for (int i = 0; i < steps; ++i)
        f.c.execute(CmdRedo);
    explainMismatch(f.text(), end, seed);
    QCOMPARE(f.text(), end);
}

QTEST_MAIN(TestMonkey)
#include "tst_monkey.moc"
