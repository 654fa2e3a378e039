#include "workspace/SolmaranIcons.h"

#include <QString>

// The resources live in a static library: registering them explicitly keeps
// the linker from dropping them.
static void RegisterSolmaranResources() { Q_INIT_RESOURCE(solmaran); }

QIcon SolmaranIcon(const char* name) {
  static const bool registered = (RegisterSolmaranResources(), true);
  (void)registered;
  return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}
