// Saves a part of the X screen as a PNG, once something has been drawn
// there: grab_screen OUT.png LEFT TOP WIDTH HEIGHT. scripts/screenshot.sh
// uses it to picture the running program under Xvfb, whose screen starts
// out black.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstdio>

namespace {

bool AllBlack(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) != 0) return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication application(argc, argv);
  QStringList args = application.arguments();
  if (args.size() != 6) {
    std::fprintf(stderr, "usage: %s OUT.png LEFT TOP WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  const int left = args[2].toInt(), top = args[3].toInt();
  const int width = args[4].toInt(), height = args[5].toInt();
  QScreen* screen = QGuiApplication::primaryScreen();

  for (int tries = 0; tries < 100; ++tries) {
    if (!AllBlack(screen->grabWindow(0, left, top, width, height).toImage())) {
      // Drawn once; let the painting settle before the picture is taken.
      QThread::msleep(500);
      return screen->grabWindow(0, left, top, width, height).save(args[1]) ? 0 : 1;
    }
    QThread::msleep(100);
  }
  std::fprintf(stderr, "grab_screen: nothing was drawn there\n");
  return 1;
}
