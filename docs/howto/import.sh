quillbay import --account 1 --rules bank.rules --group 1 --dry-run jan.csv
quillbay import --account 1 --rules bank.rules --group 1 jan.csv
