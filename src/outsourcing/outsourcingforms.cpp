/*
 * Makes the outsourcing forms known to the program-wide form registry, each under a text key, so
 * that code elsewhere can ask for a form by name without including its header. It has to run
 * before the first such request.
 */
#include "outsourcing/outsourcingforms.h"

#include "outsourcing/cpjg_bf.h"
#include "outsourcing/cpjgcx.h"
#include "outsourcing/cpjgcx_cx.h"
#include "outsourcing/cpzz.h"
#include "outsourcing/plancx.h"
#include "outsourcing/queueform.h"
#include "outsourcing/wfcx.h"
#include "outsourcing/wfjg.h"
#include "outsourcing/wfjg_add.h"
#include "outsourcing/wfjg_sele.h"
#include "outsourcing/wfsh.h"
#include "outsourcing/wfsh_add.h"
#include "outsourcing/wftz.h"
#include "outsourcing/wftz_add.h"
#include "platform/ui/formregistry.h"

namespace outsourcing {

void registerOutsourcingForms() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    // Each key repeats the class name letter for letter. The compiler does not compare the two, so
    // a renamed class needs its text changed by hand.
    registry.add<TF_Cpjgcx>("TF_Cpjgcx");
    registry.add<TF_Cpjgcx_Cx>("TF_Cpjgcx_Cx");
    registry.add<TF_Cpjg_Bf>("TF_Cpjg_Bf");
    registry.add<TF_Cpzz>("TF_Cpzz");
    registry.add<TF_Wfjg>("TF_Wfjg");
    registry.add<TF_Wfjg_Add>("TF_Wfjg_Add");
    registry.add<TF_Wfjg_Sele>("TF_Wfjg_Sele");
    registry.add<TF_Wfjg_Modi>("TF_Wfjg_Modi");
    registry.add<TF_Wfcx>("TF_Wfcx");
    registry.add<TF_Wfsh>("TF_Wfsh");
    registry.add<TF_Wfsh_Add>("TF_Wfsh_Add");
    registry.add<TF_Wfsh_Sele>("TF_Wfsh_Sele");
    registry.add<TF_Wftz>("TF_Wftz");
    registry.add<TF_Wftz_Add>("TF_Wftz_Add");
    registry.add<TF_Wftz_Sele>("TF_Wftz_Sele");
    registry.add<TF_PlanCx>("TF_PlanCx");
    registry.add<TF_Plan_Jsyq>("TF_Plan_Jsyq");
    // The queue forms are registered by their own function, so a new one is added there and not in
    // this list.
    registerQueueForms();
}

} // namespace outsourcing
