/*
 * Runs GTK's file chooser and hands the picked path to the callback once the dialog is gone.
 * gtk_dialog_run spins a main loop of its own, so other main-thread events are still handled while
 * ChooseFile waits.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Dialog/Q3XOpenFileDialog.h"

#include <gtk/gtk.h>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XPath.h"

namespace q3x {

void TQ3XOpenFileDialog::ChooseFile(TQ3XOpenFileCallback ACallBack) {
  Q3X_ASSERT(IsMainThread(), "mt");
  GtkWidget* dialog = gtk_file_chooser_dialog_new(nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                                  GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_widget_set_name(dialog, "OpenFileDialog");
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
  const std::string folder = GetDownloadsDir();
  if (!folder.empty()) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder.c_str());
  std::string chosen;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      // The caller owns the returned string, so it is copied and then released with g_free.
      chosen = name;
      g_free(name);
    }
  }
  gtk_widget_destroy(dialog);
  // Called after the destroy, so a callback that throws leaves no dialog behind.
  if (!chosen.empty() && ACallBack) ACallBack(chosen);
}

}  // namespace q3x
