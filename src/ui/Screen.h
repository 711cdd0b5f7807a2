// TScreen: the open forms and data modules of the process, in the order they were
// created. The translator walks these lists when the language changes.
#pragma once

#include <cstddef>
#include <vector>

namespace vx {

class TCustomForm;
class TDataModule;

class TScreen {
 public:
  int FormCount() const { return static_cast<int>(Forms_.size()); }
  TCustomForm* Forms(int Index) const { return Forms_.at(static_cast<size_t>(Index)); }
  int DataModuleCount() const { return static_cast<int>(DataModules_.size()); }
  TDataModule* DataModules(int Index) const { return DataModules_.at(static_cast<size_t>(Index)); }

  // Called by the forms and data modules themselves.
  void AddForm(TCustomForm* Form) { Forms_.push_back(Form); }
  void RemoveForm(TCustomForm* Form);
  void AddDataModule(TDataModule* Module) { DataModules_.push_back(Module); }
  void RemoveDataModule(TDataModule* Module);

 private:
  std::vector<TCustomForm*> Forms_;
  std::vector<TDataModule*> DataModules_;
};

// The process-wide screen (user-interface thread only).
TScreen& Screen();

}  // namespace vx
