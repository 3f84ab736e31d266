#pragma once
// The fixed position of each request in the adapter list "NetAdapterList".
enum NetAdapterIndex : int {
    NetAdapterHomeData = 0,    // health tips of the home page
    NetAdapterDrugInfo = 1,    // the drug-code query
    NetAdapterMoreTips = 2,    // the longer health-tips list
    NetAdapterDrugFlow = 3,    // the drug-flow page (only its path is read)
    NetAdapterFeedback = 4,    // feedback
    NetAdapterUpdateInfo = 5,  // the update check
};
