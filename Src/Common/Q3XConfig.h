// The base of a configuration kept in one file: the settings every such
// configuration has (skin, language, file version, GUI options, installation
// id, the file's path), one re-entrant lock around them, and the order of
// loading: defaults, then either a version check with an upgrade and the
// reading, or a first save that creates the missing file.
#pragma once

#include <string>

#include "Common/Q3XRetryOpenFile.h"
#include "Packages/Utils/Q3XLockable.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

struct IQ3XBaseConfig : virtual IInterface {
  Q3X_INTERFACE(IQ3XBaseConfig, IInterface, "{D3405BA3-8C83-4D87-860D-51931A8643C4}")
  virtual void Load() = 0;
  // Exceptions of the write propagate.
  virtual void Save() = 0;
  // Save, reporting failure as false.
  virtual bool TrySave() = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual std::string GetSkinName() = 0;
  virtual void SetSkinName(const std::string& AValue) = 0;
  virtual int32_t GetLanguage() = 0;
  virtual void SetLanguage(int32_t AValue) = 0;
  virtual std::string GetConfigFileVersion() = 0;
  virtual void SetConfigFileVersion(const std::string& AValue) = 0;
  virtual std::string GetConfigFilePath() = 0;
  virtual std::string GetConvertPath() = 0;
  virtual std::string GetGUIOptions() = 0;
  virtual void SetGUIOptions(const std::string& AValue) = 0;
  virtual std::string GetInstallUUID() = 0;
  virtual void SetInstallUUID(const std::string& AValue) = 0;
};

// The values of the configuration base, for the classes that implement
// them: F(type, parameter type, name) a value with getter and setter kept in
// a field, R(type, name) a value that is only read.
#define Q3X_BASE_CONFIG_VALUES(F, R)                    \
  F(std::string, const std::string&, SkinName)          \
  F(int32_t, int32_t, Language)                         \
  F(std::string, const std::string&, ConfigFileVersion) \
  R(std::string, ConfigFilePath)                        \
  R(std::string, ConvertPath)                           \
  F(std::string, const std::string&, GUIOptions)        \
  F(std::string, const std::string&, InstallUUID)

#define Q3X_DECLARE_CONFIG_VALUE(TYPE, ARG, NAME) \
  TYPE Get##NAME() override;                      \
  void Set##NAME(ARG AValue) override;
#define Q3X_DECLARE_CONFIG_GETTER(TYPE, NAME) TYPE Get##NAME() override;

class TQ3XBaseConfig : public TQ3XWeakInterfacedObject, public IQ3XFileOpener, public virtual IQ3XBaseConfig {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XFileOpener, IQ3XBaseConfig)

  // Keeps the three arguments (ARetryOpenFile is required) and makes the
  // lock; sets no defaults and loads nothing: ALoadOnCreate is the derived
  // class's to honour.
  TQ3XBaseConfig(const Ptr<IQ3XRetryOpenFile>& ARetryOpenFile, std::string AConfigFilePath,
                 std::string AConvertPath, bool ALoadOnCreate);

  // Defaults; then a missing file is created by Save, an existing one is
  // brought to the current version and read. A version check or upgrade
  // that raises goes to the bug-report hook and leaves the defaults; a read
  // that raises is repaired by Save and read once more, unless
  // BeforeRepairSave answers that the file cannot be rewritten: then the
  // defaults stay and the file counts as not read.
  void Load() override;
  void Save() override;
  bool TrySave() override;
  void Lock() override;
  void Unlock() override;
  Q3X_BASE_CONFIG_VALUES(Q3X_DECLARE_CONFIG_VALUE, Q3X_DECLARE_CONFIG_GETTER)

  // Open and parse one file (the file opener's answer).
  IInterfacePtr OpenFile(const std::string& AFile) override = 0;

 protected:
  virtual void SetDefaults();
  virtual std::string GetCurrentConfigFileVersion() = 0;
  virtual std::string GetDefaultGUIOptions() { return {}; }
  virtual void DoLoad() = 0;
  virtual void DoSave() = 0;
  // The version of the file on disk; true when it is the current one, false
  // when older; raises when newer.
  virtual bool IsConfigFileUpToDate(std::string& AFileVersion) = 0;
  virtual void UpgradeConfigFile(const std::string& AFileVersion) = 0;
  // Runs when the file could not be read, before the repair save rewrites
  // it from the values in memory; false when this configuration cannot
  // rewrite the file (its saves write nothing), so there is no repair.
  virtual bool BeforeRepairSave() { return true; }

  // The file's root through the retry opener; nothing when every attempt
  // failed.
  IInterfacePtr OpenFileWithRetries(const std::string& AFile);

  const Ptr<IQ3XLockable>& ConfigLock() const { return FLock; }
  // True when the last Load read the file (false when it fell back to the
  // defaults or created the file).
  bool LastLoadReadFile() const { return FLastLoadReadFile; }

 private:
  std::string FSkinName;
  int32_t FLanguage = 0;
  std::string FConfigFileVersion;
  const std::string FConfigFilePath;
  const std::string FConvertPath;
  Ptr<IQ3XRetryOpenFile> FRetryOpenFile;
  std::string FGUIOptions;
  std::string FInstallUUID;
  Ptr<IQ3XLockable> FLock;
  bool FLastLoadReadFile = false;
};

}  // namespace q3x
