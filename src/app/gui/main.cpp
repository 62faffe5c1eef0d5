// quillbay: the desktop program.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Quillbay");
    window.resize(643, 401);
    window.show();
    return app.exec();
}
