/*
 * Enters the statistics form classes in the shared form registry, each under a text key, so a form
 * can be looked up by name.
 */
#include "statistics/statisticsforms.h"

#include "platform/ui/formregistry.h"
#include "statistics/cwbb.h"
#include "statistics/jxctj.h"
#include "statistics/spcgtj.h"
#include "statistics/spxsph.h"
#include "statistics/spxstj.h"
#include "statistics/spxstj_fx.h"
#include "statistics/stockdaymonth.h"
#include "statistics/tillviews.h"
#include "statistics/ywycgtj.h"
#include "statistics/ywyxstj.h"
#include "statistics/yyfx.h"

namespace statistics {

// The template argument and the text are separate, and the compiler does not compare them, so
// rename both together. For the two stock reports the key also equals the object name set in the
// StockDayMonthReport constructor.
void registerStatisticsForms() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    registry.add<TF_Jxctj>("TF_Jxctj");
    registry.add<TF_Cwbb>("TF_Cwbb");
    // TF_Rkrbyb and TF_Ckrbyb, added further down, are the in and out sides of the same
    // StockDayMonthReport, so a change to that class affects both entries.
    registry.add<TF_Rkrbyb>("TF_Rkrbyb");
    registry.add<TF_Spcgtj>("TF_Spcgtj");
    registry.add<TF_Spcgtj_Cx>("TF_Spcgtj_Cx");
    registry.add<TF_Ywycgtj>("TF_Ywycgtj");
    registry.add<TF_Ywycgtj_Cx>("TF_Ywycgtj_Cx");
    registry.add<TF_Spxstj>("TF_Spxstj");
    registry.add<TF_Spxstj_Cx>("TF_Spxstj_Cx");
    registry.add<TF_Spxstj_Ghs>("TF_Spxstj_Ghs");
    registry.add<TF_Spxstj_Kh>("TF_Spxstj_Kh");
    registry.add<TF_Spxstj_Fx>("TF_Spxstj_Fx");
    registry.add<TF_Spxsph>("TF_Spxsph");
    registry.add<TF_Ywyxstj>("TF_Ywyxstj");
    registry.add<TF_Ywyxstj_Cx>("TF_Ywyxstj_Cx");
    registry.add<TF_Yyfx>("TF_Yyfx");
    registry.add<TF_Ckrbyb>("TF_Ckrbyb");
    // The back office's views of the tills.
    registry.add<TF_Posxs_Lsz>("TF_Posxs_Lsz");
    registry.add<TF_Posxs_Ph>("TF_Posxs_Ph");
    registry.add<TF_Posxs_Tj>("TF_Posxs_Tj");
    registry.add<TF_Posxs_Tjmx>("TF_Posxs_Tjmx");
    registry.add<TF_Posxs_Crk>("TF_Posxs_Crk");
    registry.add<TF_Posxs_Crk_Add>("TF_Posxs_Crk_Add");
    registry.add<TF_Posxs_Sytj>("TF_Posxs_Sytj");
}

} // namespace statistics
