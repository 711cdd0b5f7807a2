// Add-ons: optional libraries the installed tool can use. The install run asks the
// process-wide list to install those that need it; the only one registered, the SSL
// library, never does.
#pragma once

#include <memory>
#include <string>

#include "foundation/LaContainers.h"
#include "rtl/Classes.h"

namespace vx {

class TAddOns;

class TAddOn : public TObject {
 public:
  std::u16string ClassName() const override { return u"TAddOn"; }

  // Display name.
  virtual std::u16string GetName() const = 0;
  virtual bool IsInstalled() const { return Exists(); }
  // File name of the add-on, usually without a directory.
  virtual std::u16string GetFileName() const = 0;
  virtual bool NeedsInstall() const { return false; }
  // True when the file GetFullName exists.
  virtual bool Exists() const;
  virtual bool Install() = 0;

  // GetFileName; a relative one below the directory of the list holding the add-on (the
  // process-wide list for an add-on that is in none).
  std::u16string GetFullName() const;

 private:
  friend class TAddOns;
  TAddOns* Owner_ = nullptr;  // not owned: the list owns us
};

// A library the tool loads by its bare name.
class TDllAddOn : public TAddOn {
 public:
  std::u16string ClassName() const override { return u"TDllAddOn"; }

  // The file exists and the DLL search finds its name as well.
  bool Exists() const override;
  bool Install() override { return false; }

  // True when the search that loading FileName by name would use finds it; the library is
  // never loaded. An empty name counts as found. The search follows the documented order
  // (application directory, system directories, Windows directory, current directory,
  // PATH); where the loader puts the current directory under safe DLL search mode differs
  // slightly, which matters only when both hold a file of that name.
  static bool DllSearchFinds(const std::u16string& FileName);
};

class TSSLAddOn : public TDllAddOn {
 public:
  std::u16string ClassName() const override { return u"TSSLAddOn"; }

  std::u16string GetName() const override;
  std::u16string GetFileName() const override { return u"ssleay32.dll"; }
};

class TAddOns : public TObject {
 public:
  std::u16string ClassName() const override { return u"TAddOns"; }

  // Where add-on files are expected; empty means the running executable's directory.
  std::u16string Directory;

  int Count() const { return List_.Count(); }
  TAddOn* Items(int Index) const { return static_cast<TAddOn*>(List_.Items(Index)); }
  // Takes AddOn over; returns its index.
  int Add(std::unique_ptr<TAddOn> AddOn);
  // Directory, or the running executable's directory (without a trailing backslash).
  std::u16string GetDirectory() const;
  // Installs every add-on that needs it, in order; true when all of those succeeded (and
  // for a list where none needs installing).
  bool InstallAll();

 private:
  TLaObjectList List_;
};

// The process-wide list, created on first use with one TSSLAddOn.
TAddOns& AddOns();

}  // namespace vx
