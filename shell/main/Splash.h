#pragma once

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;

// The splash window's base: frameless, on top, centred on the screen, a client area of 490 x 297
// filled by a raised panel that holds the centred picture and the product's labels.
class TfAncSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfAncSplash(QWidget* parent = nullptr);

    // Paints the window now, without waiting for the event loop (no user input is processed).
    void RepeintMaintenant();

    QFrame* Panel1;
    QLabel* Image1;
    QFrame* Bevel1;
    QFrame* Bevel2;
    QLabel* lProduit;
    QLabel* lSousTitre;
    QLabel* lVersion;
    QLabel* lMentions;

protected:
    void showEvent(QShowEvent* event) override;
};

// The program's splash: adds the distribution label and the maker's logo. On show it takes its
// pictures from the files "Ledgora.bin" and "zvq.dat" of the program folder when they can be read
// (the built-in pictures stay otherwise), and shows the distribution name in place of the version
// when there is a distribution.
class TfSplashScreen : public TfAncSplash {
    Q_OBJECT
public:
    explicit TfSplashScreen(QWidget* parent = nullptr);

    void FormShow();

    QLabel* lDistrib;
    QLabel* iLogoSoc;

protected:
    void showEvent(QShowEvent* event) override;
};

// The splash while it is on screen; null once the main window's delayed start-up has closed it.
inline QPointer<TfSplashScreen> fSplashScreen;
