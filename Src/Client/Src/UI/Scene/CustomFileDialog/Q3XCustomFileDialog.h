// A source the file explorer dialog browses (the local file system or the
// cloud storage): its items, the listing and search requests, and the texts
// and search switch it gives the dialog. Requests answer once, on the main
// thread; a request superseded by Abort never answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XDateTime.h"

namespace q3x {

enum class TQ3XCustomFileDialogItemType : uint8_t { shortcut, drive, folder, _file };

enum class TQ3XCustomFileDialogShortcutKind : uint8_t {
  none,
  desktop,
  home,
  documents,
  programs,
  _public,
  pictures,
  camera,
  music,
  movies,
  alarms,
  downloads,
  ringtones,
  publicDocuments,
  x86Programs,
  publicPictures,
  publicCamera,
  publicMusic,
  publicMovies,
  publicAlarms,
  publicDownloads,
  publicRingtones
};

struct IQ3XCustomFileDialogItem : virtual IInterface {
  Q3X_INTERFACE(IQ3XCustomFileDialogItem, IInterface, "{E3925658-C864-44ED-B8AB-E1911CCF47CE}")
  virtual std::string getId() = 0;
  virtual TQ3XCustomFileDialogItemType getType() = 0;
  // Shown as plain text: for a cloud item the text of another user.
  virtual std::string getName() = 0;
  // As the back end produced it; for a cloud item a server's string that is
  // never a local path.
  virtual std::string getPath() = 0;
  virtual int64_t GetSize() = 0;
  // 0 when none.
  virtual TDateTime GetDate() = 0;
  virtual TQ3XCustomFileDialogShortcutKind GetShortcutkind() = 0;
  virtual bool GetIsChecked() = 0;
  virtual void SetIsChecked(bool Value) = 0;
};

using TQ3XCustomFileDialogItems = std::vector<Ptr<IQ3XCustomFileDialogItem>>;

struct IQ3XCustomFileDialogProperties : virtual IInterface {
  Q3X_INTERFACE(IQ3XCustomFileDialogProperties, IInterface, "{58EE3D56-26FE-4826-A38A-A5011B6CA01F}")
  virtual bool GetCanSearch() = 0;
  // The last four are language-string keys.
  virtual std::string GetRoot() = 0;
  virtual std::string GetOKSingle() = 0;
  virtual std::string GetOKMulti() = 0;
  virtual std::string GetTitle() = 0;
};

class TQ3XCustomFileDialogProperties : public TInterfacedObject, public IQ3XCustomFileDialogProperties {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCustomFileDialogProperties)
  TQ3XCustomFileDialogProperties(bool ACanSearch, std::string ARoot, std::string AOKSingle,
                                 std::string AOKMulti, std::string ATitle)
      : FCanSearch(ACanSearch),
        FRoot(std::move(ARoot)),
        FOKSingle(std::move(AOKSingle)),
        FOKMulti(std::move(AOKMulti)),
        FTitle(std::move(ATitle)) {}
  bool GetCanSearch() override { return FCanSearch; }
  std::string GetRoot() override { return FRoot; }
  std::string GetOKSingle() override { return FOKSingle; }
  std::string GetOKMulti() override { return FOKMulti; }
  std::string GetTitle() override { return FTitle; }

 private:
  bool FCanSearch;
  std::string FRoot, FOKSingle, FOKMulti, FTitle;
};

// The children of an item (or of the root): shortcuts, folders (drives
// come with the shortcuts' list at the root) and files, in display order.
using TQ3XCustomFileDialogChildrenCallback =
    std::function<void(const IInterfacePtr& ASender, const TQ3XCustomFileDialogItems& AShortcuts,
                       const TQ3XCustomFileDialogItems& AFolders, const TQ3XCustomFileDialogItems& AFiles)>;
using TQ3XCustomFileDialogFindCallback = std::function<void(const TQ3XCustomFileDialogItems& AFiles)>;

struct IQ3XCustomFileDialog : virtual IInterface {
  Q3X_INTERFACE(IQ3XCustomFileDialog, IInterface, "{9A1CF54C-3254-406E-B7B7-307D3CE4ABFD}")
  // Lists the children of AItem, or the root when it is nil.
  virtual void GetItems(const Ptr<IQ3XCustomFileDialogItem>& AItem,
                        TQ3XCustomFileDialogChildrenCallback ACallback) = 0;
  // Searches the files below AItems whose names hold AText.
  virtual void FindItems(const std::string& AText, const TQ3XCustomFileDialogItems& AItems,
                         TQ3XCustomFileDialogFindCallback ACallback) = 0;
  // Cancels the pending request: its callback is not delivered.
  virtual void Abort() = 0;
  // Not used by the dialog.
  virtual void CreateShare() = 0;
  virtual Ptr<IQ3XCustomFileDialogProperties> GetProperties() = 0;
};

// What a back end over the local file system adds: the check of the files
// the user confirmed. Back ends whose paths are no local paths (the cloud)
// do not offer it, so the dialog never looks at their paths.
struct IQ3XCustomFileDialogLocalCheck : virtual IInterface {
  Q3X_INTERFACE(IQ3XCustomFileDialogLocalCheck, IInterface, "{88D76BC7-30AA-4B6E-B3D9-B9AFF47D3D04}")
  // The paths of AItems that resolve to regular files inside the resolved
  // folder each was listed in, itself inside the resolved folder of AStart
  // (the shortcut or volume the user started from), with no hidden name on
  // the way (the listing shows none), in order, as resolved; the names of
  // the others go to ARefused.
  virtual std::vector<std::string> ResolveSelection(const Ptr<IQ3XCustomFileDialogItem>& AStart,
                                                    const TQ3XCustomFileDialogItems& AItems,
                                                    std::vector<std::string>& ARefused) = 0;
};

// A plain item, the same for every back end.
class TQ3XCustomFileDialogItem : public TInterfacedObject, public IQ3XCustomFileDialogItem {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCustomFileDialogItem)
  TQ3XCustomFileDialogItem(std::string AId, TQ3XCustomFileDialogItemType AType, std::string AName,
                           std::string APath, int64_t ASize = 0, TDateTime ADate = TDateTime(0.0),
                           TQ3XCustomFileDialogShortcutKind AKind = TQ3XCustomFileDialogShortcutKind::none)
      : FId(std::move(AId)),
        FType(AType),
        FName(std::move(AName)),
        FPath(std::move(APath)),
        FSize(ASize),
        FDate(ADate),
        FKind(AKind) {}
  std::string getId() override { return FId; }
  TQ3XCustomFileDialogItemType getType() override { return FType; }
  std::string getName() override { return FName; }
  std::string getPath() override { return FPath; }
  int64_t GetSize() override { return FSize; }
  TDateTime GetDate() override { return FDate; }
  TQ3XCustomFileDialogShortcutKind GetShortcutkind() override { return FKind; }
  bool GetIsChecked() override { return FChecked; }
  void SetIsChecked(bool Value) override { FChecked = Value; }

 private:
  std::string FId;
  TQ3XCustomFileDialogItemType FType;
  std::string FName, FPath;
  int64_t FSize;
  TDateTime FDate;
  TQ3XCustomFileDialogShortcutKind FKind;
  bool FChecked = false;
};

}  // namespace q3x
