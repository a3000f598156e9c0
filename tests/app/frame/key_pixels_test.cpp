/*
 * Checks that BlendKeyPixels replaces each strip pixel that exactly matches the key colour with
 * the background pixel under that button's place. Where the place lies outside the background it
 * uses the face colour instead. It changes nothing without a background or past the image count.
 * The background is numbered so that a blended pixel shows which column and row it came from.
 * Bitmaps store rows bottom-up, with SetTop and AtTop counting from the top; the last tests check
 * that row order against QImage and run the real toolbar pictures through CXToolBar.
 */
#include "app/platform/key_pixels.h"

#include <QTest>

#include "app/frame/command_table.h"
#include "app/frame/scroll_tool_bar.h"
#include "app/frame/toolbar_artwork.h"

namespace {

// Every background pixel tells where it is: red = column % 256, green = column
// / 256, blue = row counted from the top.
BottomUpBitmap NumberedBackground() {
  // 600 by 47 is the size of the toolbar background picture checked in the last test. Columns
  // above 255 carry into green, so column 503 is red 247, green 1.
  BottomUpBitmap background(600, 47);
  for (int row = 0; row < 47; ++row) {
    for (int column = 0; column < 600; ++column) {
      background.SetTop(row, column,
                        Rgb{static_cast<uint8_t>(column % 256), static_cast<uint8_t>(column / 256),
                            static_cast<uint8_t>(row)});
    }
  }
  return background;
}

int ColumnOf(Rgb pixel) { return pixel.red + 256 * pixel.green; }

const Rgb kFace{192, 192, 192};

}  // namespace

class KeyPixelsTest : public QObject {
  Q_OBJECT

 private slots:
  void keyPixelsTakeTheBackgroundAtTheButtonsPlace_data() {
    QTest::addColumn<int>("image");
    QTest::addColumn<int>("firstColumn");
    // Two buttons, a separator, then the third image: 3..42, 50..89, 103..142.
    QTest::newRow("first") << 0 << 3;
    // Neighbouring buttons start 47 columns apart: 3 + 47 = 50.
    QTest::newRow("second") << 1 << 50;
    QTest::newRow("after a separator") << 2 << 103;
    // Each separator adds 6 to that step: 103 + 47 + 6 = 156, and 450 + 47 + 6 = 503.
    QTest::newRow("after two separators") << 3 << 156;
    QTest::newRow("tenth") << 9 << 450;
    QTest::newRow("eleventh, after five separators") << 10 << 503;
  }
  void keyPixelsTakeTheBackgroundAtTheButtonsPlace() {
    QFETCH(int, image);
    QFETCH(int, firstColumn);
    BottomUpBitmap strip(440, 40);
    for (int row = 0; row < 40; ++row)
      for (int column = 0; column < 440; ++column) strip.SetTop(row, column, kKeyColour);
    const BottomUpBitmap background = NumberedBackground();
    BlendKeyPixels(strip, &background, kToolbarLayout, ButtonImageGeometry{11, 40, 40}, kKeyColour,
                   kFace);

    // Samples the left, middle and right columns and the top, middle and bottom rows of the chosen
    // image, which starts at strip column image * 40.
    for (int j : {0, 17, 39}) {
      for (int r : {0, 20, 39}) {
        const Rgb pixel = strip.AtTop(r, image * 40 + j);
        QCOMPARE(ColumnOf(pixel), firstColumn + j);
        // Image row r from the top reads background row 3 + r from the top.
        QCOMPARE(int(pixel.blue), 3 + r);
      }
    }
  }

  void nearKeyPixelsKeepTheirColour() {
    BottomUpBitmap strip(400, 40);
    strip.SetTop(10, 5, Rgb{255, 0, 254});
    strip.SetTop(11, 5, Rgb{254, 0, 255});
    strip.SetTop(12, 5, Rgb{255, 1, 255});
    strip.SetTop(13, 5, kKeyColour);
    const BottomUpBitmap background = NumberedBackground();
    BlendKeyPixels(strip, &background, kToolbarLayout, ButtonImageGeometry{10, 40, 40}, kKeyColour,
                   kFace);
    // Pixels one step off in a single channel stay as they are; only the exact key pixel at row 13
    // is replaced, reading column 3 + 5.
    QCOMPARE(strip.AtTop(10, 5), (Rgb{255, 0, 254}));
    QCOMPARE(strip.AtTop(11, 5), (Rgb{254, 0, 255}));
    QCOMPARE(strip.AtTop(12, 5), (Rgb{255, 1, 255}));
    QCOMPARE(ColumnOf(strip.AtTop(13, 5)), 3 + 5);
  }

  void placesOutsideTheBackgroundTakeTheFaceColour() {
    // A background narrower than the buttons' places and as high as the images:
    // row k + 4 lies above it for the image's top rows.
    BottomUpBitmap background(60, 40);
    BottomUpBitmap strip(400, 40);
    strip.SetTop(0, 0, kKeyColour);    // background row 43 from the bottom: outside
    strip.SetTop(39, 0, kKeyColour);   // background row 4: inside, column 3
    strip.SetTop(39, 40, kKeyColour);  // second image: column 50, inside
    strip.SetTop(39, 80, kKeyColour);  // third image: column 103, outside
    background.Set(4, 3, Rgb{1, 2, 3});
    background.Set(4, 50, Rgb{4, 5, 6});
    BlendKeyPixels(strip, &background, kToolbarLayout, ButtonImageGeometry{10, 40, 40}, kKeyColour,
                   kFace);
    // Both places outside the background give kFace rather than keeping the key colour.
    QCOMPARE(strip.AtTop(0, 0), kFace);
    QCOMPARE(strip.AtTop(39, 0), (Rgb{1, 2, 3}));
    QCOMPARE(strip.AtTop(39, 40), (Rgb{4, 5, 6}));
    QCOMPARE(strip.AtTop(39, 80), kFace);
  }

  void withoutABackgroundNothingChanges() {
    BottomUpBitmap strip(400, 40);
    strip.SetTop(0, 0, kKeyColour);
    // With a null background even key pixels are left untouched.
    BlendKeyPixels(strip, nullptr, kToolbarLayout, ButtonImageGeometry{10, 40, 40}, kKeyColour,
                   kFace);
    QCOMPARE(strip.AtTop(0, 0), kKeyColour);
  }

  void imagesPastTheCountAreNotBlended() {
    BottomUpBitmap strip(400, 40);
    strip.SetTop(0, 0, kKeyColour);
    strip.SetTop(0, 40, kKeyColour);
    const BottomUpBitmap background = NumberedBackground();
    // A count of 1 limits blending to the first 40 columns, so the key pixel at column 40 stays.
    BlendKeyPixels(strip, &background, kToolbarLayout, ButtonImageGeometry{1, 40, 40}, kKeyColour,
                   kFace);
    QCOMPARE(ColumnOf(strip.AtTop(0, 0)), 3);
    QCOMPARE(strip.AtTop(0, 40), kKeyColour);
  }

  void bitmapRowsAreStoredFromTheBottom() {
    // Two wide and three high: QImage row 0 is the top, which is row 2 bottom-up. Get takes the
    // row, then the column, and returns false for row 3, one past the height.
    QImage image(2, 3, QImage::Format_RGB888);
    image.fill(Qt::black);
    image.setPixel(1, 0, qRgb(10, 20, 30));  // top row
    const BottomUpBitmap bitmap = ToBottomUpBitmap(image);
    Rgb pixel;
    QVERIFY(bitmap.Get(2, 1, &pixel));
    QCOMPARE(pixel, (Rgb{10, 20, 30}));
    QVERIFY(!bitmap.Get(3, 0, &pixel));
    // Converting back puts the pixel on the top row again.
    QCOMPARE(ToImage(bitmap).pixel(1, 0), qRgb(10, 20, 30));
  }

  void theToolbarsPicturesHaveTheirSizesAndItsButtonsNoKeyLeft() {
    QCOMPARE(ToolbarPicture(kToolbarBackgroundId).size(), QSize(600, 47));
    for (int id : {kNormalStripId, kDisabledStripId, kHotStripId}) {
      const QImage strip = ToolbarPicture(id);
      QCOMPARE(strip.size(), QSize(440, 40));
      // Each strip's top-left corner is key coloured, which the blended-corner checks below depend
      // on.
      QCOMPARE(strip.pixel(0, 0), qRgb(255, 0, 255));
    }
    CXToolBar toolbar;
    toolbar.SetBackground(ToolbarPicture(kToolbarBackgroundId));
    toolbar.SetButtonImages(11, kKeyColour, ToolbarPicture(kNormalStripId),
                            ToolbarPicture(kDisabledStripId), ToolbarPicture(kHotStripId));
    const QImage background = ToolbarPicture(kToolbarBackgroundId);
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
      const QImage& blended = toolbar.BlendedStrip(mode);
      // The corner of the first image was key: it shows the background at (3, 3).
      QCOMPARE(blended.pixel(0, 0), background.pixel(3, 3));
      // Strip x 40 is column 0 of the second image, at toolbar column 50; strip row 39 reads
      // background row 3 + 39 = 42.
      QCOMPARE(blended.pixel(40, 39), background.pixel(50, 42));
    }
    // Eleven images give icons 0 to 10; index 11 is past the count and gives a null icon.
    QVERIFY(!toolbar.ButtonIcon(10).isNull());
    QVERIFY(toolbar.ButtonIcon(11).isNull());
  }
};

QTEST_MAIN(KeyPixelsTest)
#include "key_pixels_test.moc"
