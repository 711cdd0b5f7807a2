// The window behind a control. The portable model (TControl and its descendants) holds the
// state; a peer keeps a real window in step with it and reports what the user does back
// to the model. The Windows build registers a peer factory per class; a build without a
// window system registers none, and the model then works alone (streams, translation,
// the wizard engine).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vx {

class TClassInfo;
class TControl;

// What changed in the model, for the peer to apply.
enum TControlChange : uint32_t {
  ccBounds = 1u << 0,
  ccText = 1u << 1,
  ccVisible = 1u << 2,
  ccEnabled = 1u << 3,
  ccFont = 1u << 4,
  ccColor = 1u << 5,
  ccState = 1u << 6,     // the class's own value: checked, item index, position, default
  ccItems = 1u << 7,     // the items of a list
  ccStyle = 1u << 8,     // a property the window's style depends on
  ccBiDiMode = 1u << 9,  // reading order and alignment
  ccTabOrder = 1u << 10,
  ccHint = 1u << 11,
};

class TControlPeer {
 public:
  virtual ~TControlPeer() = default;
  virtual void Changed(uint32_t What) = 0;
  virtual void SetFocus() = 0;
  virtual bool Focused() const = 0;
  // Repaints the control (a state the model cannot name changed, such as a list's
  // disabled items).
  virtual void Invalidate() = 0;
};

// What a form's window adds: showing and the modal loop. The same object is the form's
// TControlPeer.
class TFormPeer {
 public:
  virtual ~TFormPeer() = default;
  // Runs the modal loop until the form's ModalResult is set and its close is allowed;
  // returns the modal result.
  virtual int ShowModal() = 0;
  // The form's window is shown or hidden as Visible says (ccVisible); BringToFront
  // activates it.
  virtual void BringToFront() = 0;
  // Stops painting a shown form while a batch of changes is applied (false), or paints
  // the whole form once again (true).
  virtual void SetDrawing(bool Enabled) = 0;
};

using TPeerFactory = std::unique_ptr<TControlPeer> (*)(TControl& Control);
// Registers the factory of a class; a class without one uses its nearest ancestor's.
void RegisterPeerFactory(const TClassInfo& Class, TPeerFactory Factory);
// The factory for Class, or nullptr when neither it nor an ancestor has one.
TPeerFactory FindPeerFactory(const TClassInfo& Class);

}  // namespace vx
