// Message boxes and the file, folder and colour dialogs of platform/gui.h.
// Each first takes a waiting answer of gui::testing, so tests never show one.
#include <QAbstractButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

#include <utility>

#include "platform/gui.h"
#include "platform/qt_gui_p.h"

namespace gui {

using namespace detail;

namespace {

// Null while no main window is open; the dialogs then appear as top-level windows without a
// parent.
QWidget* dialogParent() {
  Window* w = findWindow(state().mainWindow);
  return w ? w->top.data() : nullptr;
}

// Builds the filter text Qt expects, with the patterns in brackets and parted by blanks: "Music"
// with "*.mp3;*.wma" becomes "Music (*.mp3 *.wma)".
QString filterText(const std::string& name, const std::string& pattern) {
  QString p = qs(pattern);
  p.replace(QLatin1Char(';'), QLatin1Char(' '));
  const QString shown = QStringLiteral("(") + p + QLatin1Char(')');
  // A description that already shows its pattern is taken as it is.
  if (qs(name).endsWith(shown)) return qs(name);
  return qs(name) + QLatin1Char(' ') + shown;
}

// Qt has no Greek texts of its own for its dialogs; the player's are Greek.
void greekLabels(QFileDialog& dialog, const char* accept) {
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Αναζήτηση σε:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Όνομα:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Τύπος αρχείων:"));
  dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8(accept));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Άκυρο"));
}

// Serves both the open and the save dialog. An empty string means that the user cancelled; a
// waiting test answer is handed back as it is, without a look at title or filter.
std::string runFileDialog(const std::string& title, const std::string& filterName,
                          const std::string& pattern, QFileDialog::AcceptMode mode) {
  Answers& a = state().answers;
  if (!a.files.empty()) {
    std::string answer = a.files.front();
    a.files.pop_front();
    return answer;
  }
  QFileDialog dialog(dialogParent(), qs(title), QString(), filterText(filterName, pattern));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Saving replaces an existing file without a question; the caller adds the
  // extension anyway, so the name asked about would not be the file written.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(mode);
  greekLabels(dialog, mode == QFileDialog::AcceptOpen ? "Άνοιγμα" : "Αποθήκευση");
  // AnyFile also lets the open dialog take a name that does not exist yet.
  dialog.setFileMode(QFileDialog::AnyFile);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? std::string() : pathBytes(files.first());
}

}  // namespace

// Returns one of the kResult codes. With a waiting answer no box is built, and the text that would
// have been shown is recorded instead, so a test can check it.
int messageBox(const std::string& title, const std::string& text, Buttons buttons) {
  Answers& a = state().answers;
  if (!a.messageBoxes.empty()) {
    const int answer = a.messageBoxes.front();
    a.messageBoxes.pop_front();
    a.shownMessages.push_back(text);
    return answer;
  }
  const bool ask = buttons == Buttons::kYesNoCancel;
  QMessageBox box(QMessageBox::NoIcon, qs(title), qs(text),
                  ask ? (QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) : QMessageBox::Ok,
                  dialogParent());
  // Without this Qt guesses the format, and a text that looks like HTML would be shown as markup.
  box.setTextFormat(Qt::PlainText);
  const std::pair<QMessageBox::StandardButton, QString> captions[] = {
      {QMessageBox::Yes, QStringLiteral("Ναι")},
      {QMessageBox::No, QStringLiteral("Όχι")},
      {QMessageBox::Cancel, QStringLiteral("Άκυρο")},
      {QMessageBox::Ok, QStringLiteral("OK")}};
  // The table covers both button sets. The box returns null for a button it does not have, and
  // that entry is skipped.
  for (const auto& [button, caption] : captions)
    if (QAbstractButton* b = box.button(button)) b->setText(caption);
  const int r = box.exec();
  // A box with a single button has one result, even when it is dismissed by Escape or by its
  // frame. In the three-button box anything other than Yes or No counts as cancel.
  if (!ask) return kResultOk;
  if (r == QMessageBox::Yes) return kResultYes;
  if (r == QMessageBox::No) return kResultNo;
  return kResultCancel;
}

std::string openFileDialog(const std::string& title, const std::string& filterName,
                           const std::string& pattern) {
  return runFileDialog(title, filterName, pattern, QFileDialog::AcceptOpen);
}

std::string saveFileDialog(const std::string& title, const std::string& filterName,
                           const std::string& pattern) {
  return runFileDialog(title, filterName, pattern, QFileDialog::AcceptSave);
}

std::string folderDialog(const std::string& title, const std::string& startFolder) {
  Answers& a = state().answers;
  std::string folder;
  if (!a.folders.empty()) {
    folder = a.folders.front();
    a.folders.pop_front();
  } else {
    QFileDialog dialog(dialogParent(), qs(title), pathFromBytes(startFolder));
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    greekLabels(dialog, "Επιλογή");
    const QStringList chosen =
        dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    folder = chosen.isEmpty() ? std::string() : pathBytes(chosen.first());
  }
  // Applies to test answers and real choices alike: "/home/music" becomes "/home/music/", while
  // "/" stays as it is. An empty string must stay empty, because it means cancelled and a slash
  // would turn it into the root folder.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Colours are single numbers with red in the lowest byte, then green, then blue: 33023 is 255 +
// 128 * 256, so red 255, green 128, blue 0. A negative start value opens the dialog on white. On
// cancel the result is false and `chosen` keeps its value.
bool colourDialog(int initial, int& chosen) {
  Answers& a = state().answers;
  if (!a.colours.empty()) {
    const auto [ok, colour] = a.colours.front();
    a.colours.pop_front();
    if (ok) chosen = colour;
    return ok;
  }
  const QColor start = initial < 0 ? QColor(Qt::white)
                                   : QColor(initial & 0xff, (initial >> 8) & 0xff,
                                            (initial >> 16) & 0xff);
  const QColor c = QColorDialog::getColor(start, dialogParent(), QString(),
                                          QColorDialog::DontUseNativeDialog);
  // Qt reports a cancelled colour dialog by returning an invalid colour.
  if (!c.isValid()) return false;
  chosen = c.red() + c.green() * 256 + c.blue() * 65536;
  return true;
}

}  // namespace gui
