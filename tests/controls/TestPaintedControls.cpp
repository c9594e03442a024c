/*
 * Tests three controls that paint themselves: a circular progress ring, an audio waveform and a
 * chart with pie and histogram views. Each test either checks a number the control exposes or
 * paints the control with Render and probes pixels at known places. AtAngle turns an angle and a
 * radius into a pixel of a 100 by 100 control for those probes.
 */
#include "ControlsTestSupport.h"

#include "controls/AudioRecordUI.h"
#include "controls/ChartViewUI.h"
#include "controls/CircleProgressUI.h"

#include <cmath>
#include <numbers>

using controls_test::Render;

namespace {

// The point at radius r from the centre of a 100 x 100 control, at an angle
// counted clockwise from the right as the system's drawing layer counts.
QPoint AtAngle(double degrees, double r)
{
    // For example, 90 degrees at radius 45 gives (50, 95), straight down, because y grows
    // downward.
    const double a = degrees * std::numbers::pi / 180.0;
    return QPoint(static_cast<int>(std::lround(50 + r * std::cos(a))), static_cast<int>(std::lround(50 + r * std::sin(a))));
}

} // namespace

TEST(CircleProgress, SweepIsValueTimes360OverTheRange)
{
    struct Case {
        int minimum;
        int maximum;
        int value;
        int sweep;
    };
    // The sweep is value times 360 over the range, truncated: 1 in 0..7 gives 51.4, so 51, and 75
    // in 50..100 gives 540; the empty range 0..0 gives 0 and does not divide by zero.
    const Case cases[] = {
        {0, 100, 25, 90}, {0, 100, 0, 0},  {0, 100, 100, 360}, {0, 200, 50, 90},
        {0, 7, 1, 51},    // whole degrees
        {50, 100, 75, 540}, // the value is not reduced by the minimum
        {0, 0, 0, 0},
    };
    CCircleProgressUI ring;
    for (const Case& c : cases) {
        ring.setRange(c.minimum, c.maximum);
        ring.setValue(c.value);
        EXPECT_EQ(ring.SweepDegrees(), c.sweep) << c.minimum << ".." << c.maximum << " at " << c.value;
    }
}

TEST(CircleProgress, QuarterRingStartsStraightDown)
{
    CCircleProgressUI ring;
    ring.resize(100, 100);
    ring.SetAttribute(QStringLiteral("bkcolor"), QStringLiteral("#FF0000FF"));
    // The two colours use two notations, #AARRGGBB and 0xAARRGGBB, and both are expected to parse.
    ring.SetAttribute(QStringLiteral("forecolor"), QStringLiteral("0xFFFF0000"));
    ring.setRange(0, 100);
    ring.setValue(25);
    const QImage shown = Render(ring);

    struct Probe {
        double degrees;
        QColor colour;
    };
    // On the ring (radius 40 to 50), clockwise from straight down to the left.
    const Probe probes[] = {
        {100, Qt::red}, {135, Qt::red}, {170, Qt::red},
        {80, Qt::blue}, {190, Qt::blue}, {270, Qt::blue}, {0, Qt::blue}, {45, Qt::blue},
    };
    // Value 25 of 100 sweeps 90 degrees, from 90 to 180, so the probes at 100, 135 and 170 show
    // the foreground, while 80 and 190, just outside the sweep, show the background.
    for (const Probe& p : probes)
        EXPECT_EQ(shown.pixelColor(AtAngle(p.degrees, 45)), p.colour) << p.degrees;
    // The white disc 10 pixels inside, over the pie too.
    EXPECT_EQ(shown.pixelColor(50, 50), QColor(Qt::white));
    // Radius 37 lies inside the white disc of radius 40, and 43 lies on the ring.
    EXPECT_EQ(shown.pixelColor(AtAngle(135, 37)), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(AtAngle(135, 43)), QColor(Qt::red));
}

TEST(AudioRecord, InitialSamples)
{
    CAudioRecordUI wave;
    // The first 256 samples start out equal to their index, and the others start at zero.
    EXPECT_EQ(wave.Sample(0), 0);
    EXPECT_EQ(wave.Sample(255), 255);
    EXPECT_EQ(wave.Sample(256), 0);
    EXPECT_EQ(wave.Sample(499), 0);
    wave.SetSample(500, 7); // beyond the samples: ignored
    EXPECT_EQ(wave.Sample(500), 0);
}

TEST(AudioRecord, OneBarEverySecondColumn)
{
    struct Case {
        int width;
        int bars;
    };
    // Bars stand in every even column from x 0: width 300 gives 150, width 301 gives 151 because
    // column 300 also gets a bar, width 1200 stops at the 500 samples, and width 1 gives 1.
    const Case cases[] = {{300, 150}, {301, 151}, {1200, 500}, {1, 1}};
    for (const Case& c : cases) {
        CAudioRecordUI wave;
        wave.resize(c.width, 100);
        wave.SetAttribute(QStringLiteral("bkcolor"), QStringLiteral("#FFFFFFFF"));
        for (int i = 0; i < CAudioRecordUI::kSampleCount; ++i)
            wave.SetSample(i, 8192);
        const QImage shown = Render(wave);
        int bars = 0;
        for (int x = 0; x < c.width; ++x) {
            if (shown.pixelColor(x, 99) == QColor(Qt::black)) {
                ++bars;
                EXPECT_EQ(x % 2, 0) << x;
            }
        }
        EXPECT_EQ(bars, c.bars) << c.width;
    }
}

TEST(AudioRecord, BarHeightIsSampleTimesHeightOver8192)
{
    struct Case {
        int sample;
        int height; // of the bar in a control 100 high
    };
    // The height is sample times 100 over 8192, truncated: 4096 gives 50, 81 gives 0.99 and so 0,
    // 82 gives 1.0 and so 1; negative samples give 0, and samples above 8192 stop at the full 100.
    const Case cases[] = {{8192, 100}, {4096, 50}, {81, 0}, {82, 1}, {0, 0}, {-50, 0}, {20000, 100}};
    CAudioRecordUI wave;
    // Two columns per sample let each bar's column at 2i and the gap column at 2i + 1 be checked
    // separately.
    wave.resize(2 * static_cast<int>(std::size(cases)), 100);
    // Six hex digits without '#' are expected to parse as opaque white.
    wave.SetAttribute(QStringLiteral("bkcolor"), QStringLiteral("FFFFFF"));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        wave.SetSample(static_cast<int>(i), cases[i].sample);
    const QImage shown = Render(wave);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int x = 2 * static_cast<int>(i);
        int black = 0;
        for (int y = 0; y < 100; ++y) {
            if (shown.pixelColor(x, y) == QColor(Qt::black))
                ++black;
        }
        EXPECT_EQ(black, cases[i].height) << cases[i].sample;
        if (cases[i].height > 0) { // from the bottom up, without a gap
            EXPECT_EQ(shown.pixelColor(x, 100 - cases[i].height), QColor(Qt::black)) << cases[i].sample;
        }
        EXPECT_EQ(shown.pixelColor(x + 1, 99), QColor(Qt::white));
    }
}

TEST(ChartView, PieAndHistogram)
{
    CChartViewUI chart;
    chart.resize(100, 100);
    chart.SetAttribute(QStringLiteral("showtext"), QStringLiteral("false"));
    chart.AddItem(QStringLiteral("a"), 1);
    chart.AddItem(QStringLiteral("b"), 1);
    EXPECT_EQ(chart.CurrentView(), CChartViewUI::kPie);
    // Half each, clockwise from straight down: the first takes the left half.
    QImage shown = Render(chart);
    EXPECT_EQ(shown.pixelColor(20, 50), CChartViewUI::ItemColour(0));
    EXPECT_EQ(shown.pixelColor(80, 50), CChartViewUI::ItemColour(1));

    // The view value spelled histpgram selects the histogram.
    chart.SetAttribute(QStringLiteral("view"), QStringLiteral("histpgram"));
    EXPECT_EQ(chart.CurrentView(), CChartViewUI::kHistogram);
    chart.ClearItems();
    chart.AddItem(QStringLiteral("low"), 1);
    chart.AddItem(QStringLiteral("high"), 2);
    shown = Render(chart);
    // Each bar takes half the width and rises from the bottom; with values 1 and 2, only the
    // taller bar reaches y 10.
    EXPECT_EQ(shown.pixelColor(25, 99), CChartViewUI::ItemColour(0));
    EXPECT_EQ(shown.pixelColor(75, 99), CChartViewUI::ItemColour(1));
    EXPECT_EQ(shown.pixelColor(75, 10), CChartViewUI::ItemColour(1));
    EXPECT_NE(shown.pixelColor(25, 10), CChartViewUI::ItemColour(0));
}
