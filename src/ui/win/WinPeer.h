// TWinPeer: the window behind one control. It creates the window from the control's
// model, keeps it in step when the model changes (Changed), and turns what the user does
// into model calls. A standard control (BUTTON, EDIT, ...) is subclassed; our own classes
// (forms, page containers) bind in WM_NCCREATE. Notifications a parent receives for a
// child (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR*, WM_DRAWITEM, WM_MEASUREITEM) go back to the
// child's peer, which raises the typed event.
//
// Positions in the model are 96-DPI units; a peer scales them by its form's DPI. Window
// procedures never let an exception through: it goes to the application's error display.
#pragma once

#include <windows.h>

#include <string>

#include "ui/controls/Control.h"
#include "win/WinGdi.h"

namespace vx {

class TFormWindow;

class TWinPeer : public TControlPeer {
 public:
  explicit TWinPeer(TControl& Control);
  ~TWinPeer() override;
  TWinPeer(const TWinPeer&) = delete;
  TWinPeer& operator=(const TWinPeer&) = delete;

  // Makes the window; called once, right after construction.
  void Create();

  HWND Handle() const { return Handle_; }
  TControl& Control() const { return Control_; }
  // The peer bound to a window of ours, or nullptr.
  static TWinPeer* FromHandle(HWND Window);
  // The peer of the window the control sits on, or nullptr for a form.
  TWinPeer* ParentPeer() const;

  void Changed(uint32_t What) override;
  void SetFocus() override;
  bool Focused() const override;
  void Invalidate() override;

  // Dots per inch the window is laid out for (its form's) and 96-DPI units scaled to it.
  int Dpi() const { return Dpi_; }
  int Scale(int Value) const { return MulDiv(Value, Dpi_, 96); }
  int Unscale(int Value) const { return MulDiv(Value, 96, Dpi_); }
  // Lays the window and its children out again for another DPI.
  virtual void SetDpi(int Dpi);

  // The control's text colour and background, as the parent's WM_CTLCOLOR* answer.
  HBRUSH BackgroundBrush();
  static COLORREF ColorRef(TColor Color);

  // A notification the parent window received for this control; true when handled.
  virtual bool Reflect(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result);

  // The procedure of our own window classes and of every subclassed control.
  static LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM WParam,
                                     LPARAM LParam) noexcept;

 protected:
  struct TCreateParams {
    std::u16string ClassName;
    DWORD Style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD ExStyle = 0;
    // Our own classes bind in WM_NCCREATE; standard ones are subclassed.
    bool OwnClass = false;
    // For our own classes: what unhandled messages go to (DefWindowProcW, DefDlgProcW).
    WNDPROC DefaultProc = nullptr;
    HWND Parent = nullptr;
  };
  // The window's class and styles; the base sets the common ones from the model.
  virtual void CreateParams(TCreateParams& Params);
  // After the window exists: the class's own state goes into it.
  virtual void Created() {}
  // A message of this window; true when handled (Result is returned).
  virtual bool HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result);
  // The rest of Changed for the class's own values.
  virtual void ApplyChange(uint32_t What);
  virtual void ApplyBounds();
  virtual void ApplyFont();
  virtual void ApplyBiDiMode();
  // The device-pixel rectangle of the control in its parent's client area.
  virtual RECT BoundsRect() const;
  // The window that holds this control's window.
  virtual HWND ParentHandle() const;
  // The window's text as the control shows it.
  virtual std::u16string WindowText() const;
  // Messages to the default procedure.
  LRESULT CallDefault(UINT Message, WPARAM WParam, LPARAM LParam);
  // Style bits that follow the reading order (WS_EX_RTLREADING and friends).
  virtual DWORD BiDiExStyle() const;
  HFONT FontHandle() const { return Font_.Get(); }
  void SetStyleBits(int Index, DWORD Mask, DWORD Bits);
  // A child notification that no child claimed.
  bool ReflectToChild(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result);
  // Repaints the window and its children now.
  void Repaint();
  // Registers the control's hint with its form's tooltips.
  void UpdateHint();
  // Puts the control's window right before Next's in the window (tab) order.
  void PlaceBefore(HWND Next);
  // Makes the window again in its place (window order, focus) for a style the system reads
  // only when a window is created. For controls without child windows.
  void RecreateWindow();

 private:
  void Bind(HWND Window);
  void Unbind();
  LRESULT Dispatch(UINT Message, WPARAM WParam, LPARAM LParam);

  TControl& Control_;
  HWND Handle_ = nullptr;
  WNDPROC DefaultProc_ = nullptr;
  int Dpi_ = 96;
  TFontObject Font_;
  TBrushObject Brush_;
  TColor BrushColor_ = clNone;
};

// Registers the peers of the standard controls and our window classes; called by the
// application before the first window.
void RegisterWindowPeers();
HINSTANCE ModuleInstance();

// Window class names of our own.
inline constexpr char16_t kFormClassName[] = u"VxForm";
inline constexpr char16_t kContainerClassName[] = u"VxContainer";

}  // namespace vx
