/*
 * Drives the Qt windows backend with the program's forms on a program thread while Qt's event loop
 * runs on the GUI thread. RunProgram starts the program thread through the global QtWindows made
 * in main, creates the application and both forms there and runs the test body; OnGui and
 * LaterOnGui hand checks over to the GUI thread, where Window and Widget look widgets up by form
 * and control names. User input made on the GUI thread only reaches the program's handlers when
 * the program thread dispatches, which Dispatch forces. Tests cover layout, fonts, painting,
 * input, focus, message boxes, front requests and timers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <future>
#include <thread>

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/qt/qt_windows.h"
#include "ui/timer.h"

namespace ui::testing {
namespace {

// Set in main before any test runs; every fixture starts its program thread through it.
QtWindows* g_windows = nullptr;

// From the program thread: runs work on the GUI thread once the GUI thread has
// drawn everything handed over so far (its wake was queued first), and waits.
void OnGui(const std::function<void()>& work) {
  // BlockingQueuedConnection makes the caller wait until work has run on qApp's thread, so calling
  // this from the GUI thread itself would deadlock.
  QMetaObject::invokeMethod(qApp, work, Qt::BlockingQueuedConnection);
}

// From the program thread: runs work on the GUI thread later, without waiting.
void LaterOnGui(std::function<void()> work) {
  // The program thread goes on at once, typically into a blocking call such as MessageBox, while
  // work waits in the GUI queue.
  QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}

// On the GUI thread: runs check once ready() holds, looking again every few
// milliseconds; fails after a few seconds.
void WhenReady(std::function<bool()> ready, std::function<void()> check,
               QDeadlineTimer deadline = QDeadlineTimer(10000)) {
  // Polls by re-arming a 5 ms single-shot timer instead of blocking, so the GUI loop keeps running
  // and can open the awaited window; the same deadline is passed along, so the 10 s limit counts
  // from the first call.
  if (ready()) {
    check();
  } else if (deadline.hasExpired()) {
    ADD_FAILURE() << "the GUI thread never got ready";
  } else {
    QTimer::singleShot(5, [ready = std::move(ready), check = std::move(check), deadline]() mutable {
      WhenReady(std::move(ready), std::move(check), deadline);
    });
  }
}

// Two windows laid out like the program's: a notice dialog and a main window.
class NoticeForm : public Form {
 public:
  // The tab orders given to Place set the Tab sequence checked later: memo, Exit, Accept, then the
  // two labels.
  explicit NoticeForm(Application& app) : Form(app) {
    SetName("Notice");
    SetCaption("Pelvar");
    SetClientSize(427, 273);
    SetBounds(217, 157, 427, 273);
    SetColor(clBtnFace);
    const Font arial_bold{"Arial", 8, true};
    const Font buttons{"MS Sans Serif", 10, true};
    Place(memo, "mMessage", {32, 24, 361, 153}, arial_bold, 0);
    memo.SetScrollBars(ssVertical);
    memo.SetLines({"", "The Programs you can get from here will make it easy to download and setup the "
                       "upgraded firmware for ZEB Drive Products.",
                   "Important Notice:",
                   "This program is designated to work with the ZEB Drive only.It will not work with "
                   "any other product."});
    Place(exit, "btnEnd", {344, 240, 75, 25}, buttons, 1);
    exit.SetCaption("Exit");
    Place(accept, "btnOk", {232, 240, 75, 25}, buttons, 2);
    accept.SetCaption("Accept");
    Place(line1, "Label1", {32, 184, 377, 17}, arial_bold, 3);
    line1.SetAutoSize(false);
    line1.SetCaption("If you accept this license agreement,press \"Accept\" to continue.");
    Place(line2, "Label2", {32, 208, 369, 17}, arial_bold, 4);
    line2.SetAutoSize(false);
    line2.SetCaption("Otherwise press \"Exit\" to exit this program.");
  }
  // Also used by MainForm; the name set here is the objectName that Widget later searches for.
  static void Place(Control& control, const char* name, Bounds b, const Font& font, int tab_order) {
    control.SetName(name);
    control.SetBounds(b.left, b.top, b.width, b.height);
    control.SetFont(font);
    control.SetTabOrder(tab_order);
  }
  Memo memo{*this};
  Button exit{*this};
  Button accept{*this};
  Label line1{*this};
  Label line2{*this};
};

class MainForm : public Form {
 public:
  explicit MainForm(Application& app) : Form(app) {
    SetName("Main");
    SetCaption(" Pelvarv3M1.2");
    SetPosition(poScreenCenter);
    SetClientSize(297, 150);
    // The form's font is set before the EffectiveFont calls below, which pass it on to the
    // controls.
    SetFont({"Verdana", 8, false});
    const Font big_bold{"Verdana", 10, true};
    NoticeForm::Place(drives, "cbDrv", {8, 8, 281, 21}, EffectiveFont(), 0);
    drives.SetStyle(csDropDownList);
    NoticeForm::Place(controls, "pCtrl", {0, 72, 289, 49}, EffectiveFont(), 1);
    controls.SetVisible(false);
    // update and exit are placed relative to the controls panel, their parent.
    NoticeForm::Place(update, "bbFlash", {16, 8, 105, 30}, big_bold, 0);
    update.SetCaption("Update");
    update.SetEnabled(false);
    NoticeForm::Place(none, "Panel1", {56, 72, 185, 41}, EffectiveFont(), 2);
    none.SetCaption("No ZEB Drive found!");
    NoticeForm::Place(version, "eUpdate", {120, 40, 169, 21}, {"Verdana", 8, true}, 3);
    version.SetReadOnly(true);
    version.SetTabStop(false);
    version.SetColor(clInactiveBorder);
    version.SetText("B361");
    NoticeForm::Place(prompt, "Label2", {8, 44, 103, 16}, {"Verdana", 10, false}, 4);
    prompt.SetCaption("Update F/W to ");
    NoticeForm::Place(progress, "ProgressBar1", {0, 128, 289, 18}, EffectiveFont(), 5);
    NoticeForm::Place(exit, "btnExit", {176, 8, 100, 30}, big_bold, 1);
    exit.SetCaption("Exit");
  }
  ComboBox drives{*this};
  Panel controls{*this};
  // Declared after controls so the panel exists when its children are built; hiding the panel
  // hides both buttons.
  Button update{controls};
  Panel none{*this};
  Edit version{*this};
  Label prompt{*this};
  ProgressBar progress{*this};
  Button exit{controls};
};

class QtWindowsTest : public ::testing::Test {
 protected:
  // Runs body on the program thread with the application and both forms made.
  void RunProgram(const std::function<void()>& body) {
    // The lambda runs on the program thread with the backend; the Application lives only inside
    // it, and notice and main are filled in by CreateForm before the body runs.
    g_windows->Run([&](Backend& backend) {
      Application application(backend);
      application.SetTitle("ZEB Ondrel");
      application.CreateForm(notice);
      application.CreateForm(main);
      app = &application;
      body();
      return 0;
    });
  }
  // On the program thread: runs every event queued so far.
  void Dispatch() {
    // The empty work lands behind every event handed over so far, so ProcessMessages has something
    // to run and returns once it has gone through them.
    app->Post([] {});
    app->ProcessMessages();
  }

  // On the GUI thread only.
  template <class W = QWidget>
  static W* Widget(const QWidget* window, const char* name) {
    // findChild searches recursively, so controls inside panels are found too.
    return window->findChild<W*>(QString::fromLatin1(name));
  }
  // Top-level windows are matched by form name, not by caption.
  static QWidget* Window(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == QLatin1String(name)) return widget;
    }
    return nullptr;
  }

  Application* app = nullptr;
  NoticeForm* notice = nullptr;
  MainForm* main = nullptr;
};

TEST_F(QtWindowsTest, ControlsSitAtTheirDesignedPlacesWithTheMappedFonts) {
  RunProgram([&] {
    main->Show();
    OnGui([&] {
      QWidget* window = Window("Main");
      ASSERT_NE(window, nullptr);
      EXPECT_TRUE(window->isVisible());
      EXPECT_EQ(window->size(), QSize(297, 150));
      EXPECT_EQ(window->minimumSize(), window->maximumSize());  // not resizable
      EXPECT_EQ(window->windowTitle(), QString(" Pelvarv3M1.2"));

      struct Case {
        const char* name;
        QRect geometry;
        const char* family;
        int pixel_size;
        bool bold;
      };
      // The families are the ones the backend maps the designed fonts to; 8 point designs are
      // expected as 11 pixels and 10 point ones as 13.
      const Case cases[] = {
          {"cbDrv", {8, 8, 281, 21}, "Veranda", 11, false},
          {"pCtrl", {0, 72, 289, 49}, "Veranda", 11, false},
          {"bbFlash", {16, 8, 105, 30}, "Veranda", 13, true},
          {"Panel1", {56, 72, 185, 41}, "Veranda", 11, false},
          {"eUpdate", {120, 40, 169, 21}, "Veranda", 11, true},
          {"ProgressBar1", {0, 128, 289, 18}, "Veranda", 11, false},
      };
      for (const Case& c : cases) {
        QWidget* widget = Widget(window, c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->geometry(), c.geometry) << c.name;
        EXPECT_EQ(widget->font().family(), QString(c.family)) << c.name;
        // QFontInfo reports the font actually resolved, so this fails when the family is not
        // installed even though the requested family matches.
        EXPECT_EQ(QFontInfo(widget->font()).family(), QString(c.family)) << c.name << ": font not installed";
        EXPECT_EQ(widget->font().pixelSize(), c.pixel_size) << c.name;
        EXPECT_EQ(widget->font().bold(), c.bold) << c.name;
      }
      EXPECT_FALSE(Widget(window, "pCtrl")->isVisible());
      EXPECT_FALSE(Widget(window, "bbFlash")->isEnabled());
      // Only the position is checked because the width follows the text.
      EXPECT_EQ(Widget<QLabel>(window, "Label2")->pos(), QPoint(8, 44));  // auto-sized to its text
      auto* version = Widget<QLineEdit>(window, "eUpdate");
      EXPECT_TRUE(version->isReadOnly());
      EXPECT_EQ(version->text(), QString("B361"));
      // TabStop false is expected as click-only focus, so Tab skips the edit.
      EXPECT_EQ(version->focusPolicy(), Qt::ClickFocus);
      EXPECT_EQ(version->palette().color(QPalette::Base), QColor(0xD4, 0xD0, 0xC8));
      // autoDefault off keeps Enter from pressing the button just because it has focus.
      EXPECT_FALSE(Widget<QPushButton>(window, "btnExit")->autoDefault());
    });

    notice->Show();
    OnGui([&] {
      QWidget* dialog = Window("Notice");
      // The notice keeps its designed position, unlike the main form, which is centred on the
      // screen.
      EXPECT_EQ(dialog->pos(), QPoint(217, 157));
      EXPECT_EQ(Widget(dialog, "Label1")->size(), QSize(377, 17));
      EXPECT_EQ(Widget(dialog, "Label1")->font().family(), QString("Liberation Sans"));
      auto* memo = Widget<QPlainTextEdit>(dialog, "mMessage");
      EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
      EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
      // The first designed line is empty, so the text starts with a line break.
      EXPECT_TRUE(memo->toPlainText().startsWith("\nThe Programs"));
    });
  });
}

TEST_F(QtWindowsTest, DesignedTextsFitTheirBoxes) {
  RunProgram([&] {
    main->Show();
    notice->Show();
    OnGui([&] {
      for (const auto& [window, name] :
           {std::pair{"Main", "Label2"}, {"Notice", "Label1"}, {"Notice", "Label2"}}) {
        auto* label = Widget<QLabel>(Window(window), name);
        const QFontMetrics metrics(label->font());
        // Each label's text must fit its width and its line height its height; below, buttons need
        // 8 pixels of margin beyond their text and the panel caption 4.
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width()) << window << "." << name;
        EXPECT_LE(metrics.height(), label->height()) << window << "." << name;
      }
      for (const auto& [window, name] : {std::pair{"Main", "bbFlash"}, {"Main", "btnExit"},
                                         {"Notice", "btnOk"}, {"Notice", "btnEnd"}}) {
        auto* button = Widget<QPushButton>(Window(window), name);
        EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()) + 8, button->width())
            << window << "." << name;
      }
      auto* panel = Widget(Window("Main"), "Panel1");
      EXPECT_LE(QFontMetrics(panel->font()).horizontalAdvance("No ZEB Drive found!"), panel->width() - 4);
    });
  });
}

TEST_F(QtWindowsTest, ScreenshotsOfBothWindows) {
  RunProgram([&] {
    main->drives.AddItem("ZEB     DVD-RW DRW-1608P  B350");
    main->drives.SetItemIndex(0);
    main->progress.SetRange(0, 60);
    main->progress.SetPosition(24);
    main->Show();
    notice->Show();
    OnGui([&] {
      // Flushes pending layout and paint events so the grab shows the final state.
      QCoreApplication::processEvents();
      for (const char* name : {"Main", "Notice"}) {
        const QPixmap shot = Window(name)->grab();
        EXPECT_EQ(shot.size(), Window(name)->size());
        // The PNG files go to the working directory, one per window.
        EXPECT_TRUE(shot.save(QString("ui_window_%1.png").arg(name))) << name;
      }
    });
    main->controls.SetVisible(true);
    main->update.SetEnabled(true);
    // A second shot of the main window with the controls panel shown and its buttons enabled.
    OnGui([&] { EXPECT_TRUE(Window("Main")->grab().save("ui_window_Main_with_buttons.png")); });
  });
}

// The program thread dispatches nothing here: it waits for the GUI thread, which
// draws the latest values all the same.
TEST_F(QtWindowsTest, WindowsArePaintedWhileTheProgramThreadIsBusy) {
  RunProgram([&] {
    main->progress.SetRange(0, 60);
    main->progress.SetPosition(30);
    main->Show();
    // The program thread is blocked in OnGui here, so the value and the painting come from the GUI
    // side alone.
    OnGui([&] {
      QWidget* window = Window("Main");
      EXPECT_EQ(Widget<QProgressBar>(window, "ProgressBar1")->value(), 30);
      const QImage shot = window->grab().toImage();
      int dark = 0;
      for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 32 ? 1 : 0;
      }
      // Counts near-black pixels (gray below 32): for the 297 by 150 window that is 44,550 pixels,
      // so fewer than 4,455 may be dark.
      EXPECT_LT(dark, shot.width() * shot.height() / 10) << "the window is painted, not black";
    });
  });
}

TEST_F(QtWindowsTest, AShownPanelCoversThePanelBeneath) {
  RunProgram([&] {
    main->Show();
    // The point lies inside Panel1 (x 56 to 241, y 72 to 113) and inside pCtrl (x 0 to 289, y 72
    // to 121), so what childAt returns shows which is on top.
    const QPoint middle(148, 90);
    OnGui([&] { EXPECT_EQ(Window("Main")->childAt(middle), Widget(Window("Main"), "Panel1")); });
    main->controls.SetVisible(true);
    OnGui([&] {
      const QWidget* on_top = Window("Main")->childAt(middle);
      const QWidget* panel = Widget(Window("Main"), "pCtrl");
      // A child of pCtrl under the point would equally show the panel on top.
      EXPECT_TRUE(on_top == panel || on_top->parentWidget() == panel);
    });
  });
}

TEST_F(QtWindowsTest, BorderIconsDecideTheTitleBarButtonsAndTheCloseBoxOnTheSameNativeWindow) {
  RunProgram([&] {
    main->Show();
    int close_queries = 0;
    main->OnCloseQuery = [&](Component&, bool& can_close) {
      ++close_queries;
      can_close = false;
    };
    const QWindow* native = nullptr;
    WId id = 0;
    OnGui([&] {
      QWidget* window = Window("Main");
      // Kept to check that changing the border icons edits the flags of the same native window.
      native = window->windowHandle();
      id = window->winId();
      EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
      EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
      EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    });

    // Dropping biSystemMenu removes the close and minimise buttons as well, on the widget and its
    // native window alike.
    main->SetBorderIcons(main->BorderIcons() & ~biSystemMenu);
    OnGui([&] {
      QWidget* window = Window("Main");
      for (const Qt::WindowFlags flags : {window->windowFlags(), window->windowHandle()->flags()}) {
        EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
      }
      EXPECT_EQ(window->windowHandle(), native) << "the window was not made anew";
      EXPECT_EQ(window->winId(), id);
      EXPECT_TRUE(window->isVisible());
      window->close();  // what the window system's close request does
    });
    Dispatch();
    // With no close box, the close request never reaches OnCloseQuery.
    EXPECT_EQ(close_queries, 0);

    main->SetBorderIcons(main->BorderIcons() | biSystemMenu);
    OnGui([&] {
      EXPECT_TRUE(Window("Main")->windowHandle()->flags() & Qt::WindowCloseButtonHint);
      Window("Main")->close();
    });
    Dispatch();
    EXPECT_EQ(close_queries, 1);
    // The handler set can_close to false, so the window stays up.
    OnGui([&] { EXPECT_TRUE(Window("Main")->isVisible()); });  // refused

    // Without a handler the close goes through, and the form's Visible follows once dispatched.
    main->OnCloseQuery = nullptr;
    OnGui([&] { Window("Main")->close(); });
    Dispatch();
    EXPECT_FALSE(main->Visible());
    OnGui([&] { EXPECT_FALSE(Window("Main")->isVisible()); });
  });
}

TEST_F(QtWindowsTest, ClosingTheMainFormByItsCloseBoxEndsTheApplication) {
  RunProgram([&] {
    // The notice was created first, so it is the application's main form and closing it terminates
    // the application.
    notice->Show();
    OnGui([&] { Window("Notice")->close(); });
    Dispatch();
    EXPECT_TRUE(app->Terminated());
    OnGui([&] { EXPECT_FALSE(Window("Notice")->isVisible()); });
  });
}

TEST_F(QtWindowsTest, UserInputReachesTheHandlersWhereTheProgramDispatches) {
  RunProgram([&] {
    main->Show();
    main->drives.AddItem("first");
    main->drives.AddItem("second");
    int changes = 0;
    main->drives.OnChange = [&](Component&) { ++changes; };
    OnGui([&] {
      auto* combo = Widget<QComboBox>(Window("Main"), "cbDrv");
      EXPECT_EQ(combo->count(), 2);
      EXPECT_FALSE(combo->isEditable());
      // The signal is emitted on the GUI thread as a user's pick would; the handler must not run
      // until the program thread dispatches.
      emit combo->activated(1);
    });
    EXPECT_EQ(changes, 0) << "not before the program dispatches";
    Dispatch();
    EXPECT_EQ(main->drives.ItemIndex(), 1);
    EXPECT_EQ(changes, 1);
    // Setting the index from the program updates the combo but fires no OnChange.
    main->drives.SetItemIndex(0);
    OnGui([&] { EXPECT_EQ(Widget<QComboBox>(Window("Main"), "cbDrv")->currentIndex(), 0); });
    EXPECT_EQ(changes, 1);

    int clicks = 0;
    main->exit.OnClick = [&](Component&) { ++clicks; };
    // exit sits in the hidden controls panel, so the panel is shown before clicking.
    main->controls.SetVisible(true);
    OnGui([&] { Widget<QPushButton>(Window("Main"), "btnExit")->click(); });
    Dispatch();
    // The second click hits a disabled button and is ignored, so the count stays 1.
    main->exit.SetEnabled(false);
    OnGui([&] { Widget<QPushButton>(Window("Main"), "btnExit")->click(); });
    Dispatch();
    EXPECT_EQ(clicks, 1);

    int edit_clicks = 0;
    main->version.OnClick = [&](Component&) { ++edit_clicks; };
    // A click on the read-only edit still reaches its OnClick.
    OnGui([&] { QTest::mouseClick(Widget(Window("Main"), "eUpdate"), Qt::LeftButton); });
    Dispatch();
    EXPECT_EQ(edit_clicks, 1);

    notice->Show();
    // Text set on the GUI side reaches Lines only after dispatch, split at the line break.
    OnGui([&] { Widget<QPlainTextEdit>(Window("Notice"), "mMessage")->setPlainText("typed\ntext"); });
    Dispatch();
    EXPECT_EQ(notice->memo.Lines(), (std::vector<std::string>{"typed", "text"}));
  });
}

TEST_F(QtWindowsTest, TabGoesThroughTheTabOrder) {
  RunProgram([&] {
    notice->Show();
    // Activating the window first lets the focus set from the program thread land; the loop below
    // waits up to 10 s for it.
    OnGui([&] { QApplication::setActiveWindow(Window("Notice")); });
    notice->memo.SetFocus();
    OnGui([&] {
      QWidget* dialog = Window("Notice");
      const QDeadlineTimer deadline(10000);
      while (QApplication::focusWidget() != Widget(dialog, "mMessage") && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      }
      ASSERT_EQ(QApplication::focusWidget(), Widget(dialog, "mMessage"));
      // From the memo (tab order 0) Tab goes to Exit (1), and the next Tab to Accept (2).
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), Widget(dialog, "btnEnd"));
    });
    Dispatch();
    // The program side's ActiveControl follows the GUI focus only once dispatched.
    EXPECT_EQ(notice->ActiveControl(), &notice->exit);
    OnGui([&] {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), Widget(Window("Notice"), "btnOk"));
    });
  });
}

TEST_F(QtWindowsTest, ProgressIsDrawnClampedToTheRange) {
  RunProgram([&] {
    main->Show();
    main->progress.SetRange(0, 60);
    // 75 is drawn as the maximum 60 and -3 as the minimum 0; in-range values are drawn as given.
    for (const auto& [position, drawn] : {std::pair{48, 48}, {75, 60}, {-3, 0}, {60, 60}}) {
      main->progress.SetPosition(position);
      // The init-captures copy the structured bindings into the lambda.
      OnGui([&, drawn = drawn, position = position] {
        auto* bar = Widget<QProgressBar>(Window("Main"), "ProgressBar1");
        EXPECT_EQ(bar->value(), drawn) << position;
        EXPECT_FALSE(bar->isTextVisible());
      });
    }
  });
}

TEST_F(QtWindowsTest, MessageBoxesShowTextTitleButtonsAndIcon) {
  RunProgram([&] {
    main->Show();
    struct Case {
      MessageBoxRequest request;
      QString title;
      QMessageBox::Icon icon;
      QMessageBox::StandardButton press;
      MessageAnswer answer;
    };
    // A missing title falls back to the application title set in RunProgram, and markup is shown
    // as plain text.
    const Case cases[] = {
        {{"Flash ok!  Restart now?", "OK", MessageButtons::YesNo, MessageIcon::None}, "OK",
         QMessageBox::NoIcon, QMessageBox::Yes, MessageAnswer::Yes},
        {{"Older.\nContinue?", "Pelvar", MessageButtons::YesNo, MessageIcon::Information}, "Pelvar",
         QMessageBox::Information, QMessageBox::No, MessageAnswer::No},
        {{"<b>Error 911!</b>", std::nullopt, MessageButtons::Ok, MessageIcon::Error}, "ZEB Ondrel",
         QMessageBox::Critical, QMessageBox::Ok, MessageAnswer::Ok},
    };
    for (const Case& c : cases) {
      // Atomic because it is set on the GUI thread and read here after MessageBox returns.
      std::atomic<bool> inspected = false;
      // Queued before MessageBox blocks this thread; WhenReady waits for the box to become the
      // active modal widget, inspects it and presses the case's button, whose answer MessageBox
      // must return.
      LaterOnGui([&] {
        WhenReady([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
                  [&] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    EXPECT_EQ(box->text(), QString::fromStdString(c.request.text));
                    EXPECT_EQ(box->textFormat(), Qt::PlainText);
                    EXPECT_EQ(box->windowTitle(), c.title);
                    EXPECT_EQ(box->icon(), c.icon);
                    // Boxes are parented to the visible main window.
                    EXPECT_EQ(box->parentWidget(), Window("Main"));
                    EXPECT_EQ(box->standardButtons().testFlag(QMessageBox::Yes),
                              c.request.buttons == MessageButtons::YesNo);
                    inspected = true;
                    box->button(c.press)->click();
                  });
      });
      EXPECT_EQ(app->MessageBox(c.request), c.answer);
      EXPECT_TRUE(inspected);
    }
  });
}

// A later start asks from a thread of its own while the program waits in a box:
// the box, minimised, comes back.
TEST_F(QtWindowsTest, AFrontRequestRestoresAMinimisedBox) {
  RunProgram([&] {
    LaterOnGui([&] {
      WhenReady([] { return QApplication::activeModalWidget() != nullptr; },
                [&] {
                  // After minimising the box, a separate thread asks for the front as a later
                  // start would; the poll then waits until the box is restored before accepting
                  // it.
                  QApplication::activeModalWidget()->showMinimized();
                  std::thread([&] { app->RequestFront(); }).join();
                  WhenReady([] { return !QApplication::activeModalWidget()->isMinimized(); },
                            [] { qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->accept(); });
                });
    });
    // Blocks the program thread until the GUI side accepts the box.
    app->MessageBox({"Your device is not allowed to update this FW!", std::nullopt, MessageButtons::Ok,
                     MessageIcon::None});
  });
}

TEST_F(QtWindowsTest, BringToFrontRestoresAMinimisedWindow) {
  RunProgram([&] {
    main->Show();
    main->SetMinimized(true);
    OnGui([&] { EXPECT_TRUE(Window("Main")->isMinimized()); });
    app->BringToFront();
    OnGui([&] { EXPECT_FALSE(Window("Main")->isMinimized()); });
    Dispatch();
    // The form's own state follows the restore once dispatched.
    EXPECT_FALSE(main->Minimized());
  });
}

TEST_F(QtWindowsTest, TimersTickThroughTheLoopUnlessStopped) {
  RunProgram([&] {
    Timer timer{*app};
    timer.SetName("Timer1");
    // Naming the timer names its QTimer, a child of qApp, so the GUI side can find it; a new timer
    // is expected to be active at once.
    timer.SetInterval(5);
    OnGui([&] {
      auto* qtimer = qApp->findChild<QTimer*>("Timer1");
      ASSERT_NE(qtimer, nullptr);
      EXPECT_TRUE(qtimer->isActive());
      EXPECT_EQ(qtimer->interval(), 5);
    });
    // Each handler call bumps the tag; the loop dispatches until two ticks have reached the
    // handler.
    timer.OnTimer = [](Component& sender) { sender.SetTag(sender.Tag() + 1); };
    while (timer.Tag() < 2) app->ProcessMessages();

    timer.SetEnabled(false);
    OnGui([&] { EXPECT_FALSE(qApp->findChild<QTimer*>("Timer1")->isActive()); });
    timer.SetEnabled(true);
    // An interval of 0 stops the QTimer even though the timer is enabled.
    timer.SetInterval(0);
    OnGui([&] { EXPECT_FALSE(qApp->findChild<QTimer*>("Timer1")->isActive()); });
  });
}

// As in a drive command: the timer runs on, its handler waits for the next dispatch.
TEST_F(QtWindowsTest, TicksThatPileUpWhileTheProgramThreadIsBusyRunOnce) {
  RunProgram([&] {
    Timer timer{*app};
    timer.SetName("Timer1");
    timer.SetInterval(5);
    timer.OnTimer = [](Component& sender) { sender.SetTag(sender.Tag() + 1); };
    // Shared with the GUI thread's QTimer, which may tick on after this returns.
    auto fired = std::make_shared<int>(0);
    auto fired_thrice = std::make_shared<std::promise<void>>();
    std::future<void> thrice = fired_thrice->get_future();
    OnGui([&] {
      // The extra connection counts raw timeouts on the GUI thread and fulfils the promise exactly
      // at the third, so set_value runs once.
      QObject::connect(qApp->findChild<QTimer*>("Timer1"), &QTimer::timeout, [fired, fired_thrice] {
        if (++*fired == 3) fired_thrice->set_value();
      });
    });
    // Three ticks fired while this thread waited here without dispatching, yet one Dispatch runs
    // the handler once.
    ASSERT_EQ(thrice.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(timer.Tag(), 0);
    Dispatch();
    EXPECT_EQ(timer.Tag(), 1);
  });
}

TEST_F(QtWindowsTest, PostedWorkWakesTheLoop) {
  RunProgram([&] {
    bool ran = false;
    // Posting from another thread wakes the program thread's wait so the loop can end; ran is set
    // inside ProcessMessages on this thread.
    std::thread poster([&] { app->Post([&] { ran = true; }); });
    poster.join();
    while (!ran) app->ProcessMessages();
    EXPECT_TRUE(ran);
  });
}

}  // namespace
}  // namespace ui::testing

int main(int argc, char** argv) {
  // With no platform set, the offscreen one lets the tests run without a display; QtWindows is
  // built after gtest reads its arguments and lives until every test has run.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  ui::QtWindows windows;
  ui::testing::g_windows = &windows;
  return RUN_ALL_TESTS();
}
