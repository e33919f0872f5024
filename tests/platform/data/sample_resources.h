// Ids of the sample resources, read by sample_resources.rc.
#define IDR_SAMPLE_PNG 300
#define IDR_SAMPLE_CUSTOM 301
#define IDS_GREETING 17
