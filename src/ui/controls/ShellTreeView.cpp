#include "ui/controls/ShellTreeView.h"

namespace vx {

VX_CLASS_INFO(TShellTreeView,
              {
                  prop::Str<&TShellTreeView::FileFilter, &TShellTreeView::SetFileFilter>(
                      u"FileFilter"),
                  prop::Ord<&TShellTreeView::Indent, &TShellTreeView::SetIndent>(u"Indent",
                                                                               kTypeInteger),
                  prop::Event<&TShellTreeView::OnChange>(u"OnChange", kTypeNotifyEvent),
                  prop::Ord<&TShellTreeView::ShowLines, &TShellTreeView::SetShowLines>(
                      u"ShowLines", kTypeBoolean),
              });

void TShellTreeView::SetPath(std::u16string Value) {
  if (!Peer()) {
    Path_ = std::move(Value);
    return;
  }
  // The window selects it and reports back what is selected then.
  Pending_ = std::move(Value);
  Changed(ccState);
}

}  // namespace vx
