#pragma once
// Windows with default instances: Forms::get<T>() makes a window on first use (running its Form_Load) and
// gives the same one until it is unloaded; the next use after an unload starts again from the design state.
#include <QDialog>
#include <QRect>
#include <type_traits>
#include <typeindex>

class QAbstractButton;
class QMenuBar;

// The windows were laid out in twips; 15 twips make a pixel.
constexpr int TwipsToPixels(int twips) {
    return (twips + 7) / 15;
}
inline QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);

    virtual void Form_Load() {} // run by Forms right after construction
    virtual void Form_Unload(int& cancel) {
        (void)cancel;
    } // on Unload or the close box; cancel != 0 keeps it

    void Show(int modal = 0); // 0 modeless show(), 1 modal exec()
    void Hide();
    // Runs Form_Unload; unless cancelled, hides the window, stops its timers and, for a default instance,
    // destroys it (later, so a handler of the window may unload it) and forgets it. False when cancelled.
    bool Unload();
    void setCaption(const QString& caption);
    QString Caption() const;

    // The button Esc presses (a window without one ignores Esc).
    void setCancelButton(QAbstractButton* button);

    // Enter presses only a button made the default on purpose (QPushButton::setDefault(true)), or the
    // button that has the focus; the dialog never picks a default of its own.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend struct FormsAccess;
    bool defaultInstance_ = false;
    bool unloading_ = false;
    QAbstractButton* cancelButton_ = nullptr;
};

// Lays a window out as a menu bar over a client area of a fixed size in twips, the window sized to fit them;
// returns the client area, where the controls are placed at their twips positions.
QWidget* MenuBarAndClientArea(QWidget* window, QMenuBar* menuBar, int widthTwips, int heightTwips);

namespace Forms {

namespace detail {
Form* find(std::type_index type);
void add(std::type_index type, Form* form);
} // namespace detail

template <class T> T& get() {
    static_assert(std::is_base_of_v<Form, T>, "default instances are Forms");
    if (Form* existing = detail::find(typeid(T)))
        return static_cast<T&>(*existing);
    auto* form = new T();
    detail::add(typeid(T), form); // known before Form_Load, so the load handler may refer to itself
    form->Form_Load();
    return *form;
}

template <class T> bool loaded() {
    return detail::find(typeid(T)) != nullptr;
}

template <class T> void unload() {
    if (Form* form = detail::find(typeid(T)))
        form->Unload();
}

// Destroys every default instance at once without running Form_Unload. For tests and the program's end:
// do not call it from a handler of one of the windows.
void unloadAll();

} // namespace Forms
